// tuftin-page: the page helper the program starts for each page it shows.
#include "platform/webengine/PageServer.h"

int main(int argc, char** argv) {
    return platform::detail::PageServer::main(argc, argv);
}
