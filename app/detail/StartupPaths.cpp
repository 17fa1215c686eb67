#include "shell/detail/StartupPaths.h"

namespace shell::detail {

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace shell::detail
