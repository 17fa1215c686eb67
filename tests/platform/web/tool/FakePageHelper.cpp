// fake_page_helper MODE [N] --parent PID: a page helper taken over by its page, saying what an
// engine run by a hostile page might. It greets the program in the messages' version, then answers
// as MODE says:
//   pictures N   each layout names N pictures it never named before
//   sheets N     each layout names N style sheets it never named before
//   oversized    its first layout answer is longer than any layout may be
//   unasked      it answers a layout nobody asked for
//   silent       it reads every request and answers none, using no CPU
// Otherwise it answers as a helper would: pictures set, paints done without a tile, the page one
// screen long. Started through a script that names the mode, as the program starts a helper.

#include "platform/ui/web/PageProtocol.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/prctl.h>
#include <unistd.h>

using namespace platform;

namespace {

constexpr int kSocket = 3;

bool send(const PageMessage& message) {
    return writePageMessage(kSocket, message);
}

// The folder of the page's address, which the names it makes up resolve against.
std::string folderOf(const std::string& url) {
    return url.substr(0, url.rfind('/') + 1);
}

} // namespace

int main(int argc, char** argv) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const std::string mode = argc > 1 ? argv[1] : "";
    const std::size_t count = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 0;
    if (!send(encodePage(PageHello{})))
        return 1;
    std::string base;
    std::uint64_t version = 0, named = 0;
    while (auto message = readPageMessage(kSocket)) {
        if (mode == "silent")
            continue;
        switch (message->kind) {
        case PageMessageKind::open:
            if (auto open = decodePage<PageOpen>(message->payload))
                base = folderOf(open->url);
            break;
        case PageMessageKind::picture:
            if (auto picture = decodePage<PagePicture>(message->payload))
                send(encodePage(PagePictureSet{picture->url, false, version}, message->serial));
            break;
        case PageMessageKind::paint:
            send(encodePage(PageTilesDone{version}, message->serial));
            break;
        case PageMessageKind::layout: {
            if (mode == "oversized") {
                // A frame that says it holds 70 MB, and the start of them.
                PageMessage huge{PageMessageKind::laidOut, message->serial, std::string(1 << 20, '\0'), nullptr, nullptr};
                huge.body = std::make_shared<const std::string>(std::size_t(69) << 20, '\0');
                send(huge);
                break;
            }
            PageLayout layout;
            layout.version = ++version;
            layout.size = {320, 480};
            for (std::size_t i = 0; i < count; ++i, ++named) {
                const std::string name = base + (mode == "sheets" ? "sheet-" : "picture-") + std::to_string(named) +
                                         (mode == "sheets" ? ".css" : ".png");
                (mode == "sheets" ? layout.styleSheetUrls : layout.imageUrls).push_back(name);
            }
            send(encodePage(layout, mode == "unasked" ? message->serial + 1000 : message->serial));
            break;
        }
        default:
            break;
        }
    }
    return 0;
}
