#pragma once

// PageServer: the page helper's side (the program tuftin-page): one page, parsed, styled, laid
// out and painted by HtmlDocument, its pictures decoded, as the program asks over the socket it
// was given (PageProtocol's messages). One process per page, so what a hostile page does to the
// engine ends this process, never the program. It ends with the program that started it, runs
// within the limits the program set on it (CPU time for the page, address space), and once it is
// warm, before it reads a page, confines itself (PageLockdown); a helper that cannot be confined
// says why and ends. Layouts asked for while an earlier one waits supersede it. What the engine
// logs goes to the program as log messages.
// Single-threaded.

#include "platform/ui/web/PageProtocol.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Image;
class PageTileRing;
}

namespace platform::detail {

class HtmlDocument;

class PageServer {
public:
    // The helper's main(): `tuftin-page --parent PID`, its socket on descriptor 3 and the program's
    // shared memory for tiles (PageTileRing) on descriptor 4 when it gave one.
    static int main(int argc, char** argv);

    // Tiles go through ring where there is one and it has room, else over the socket.
    PageServer(int fd, std::unique_ptr<PageTileRing> ring);
    ~PageServer();
    // Answers requests until the program closes the connection; returns the exit status.
    int run();

private:
    // Answers whether the request was one the program may send.
    bool handle(const PageMessage& message, bool supersededByLater);
    void layout(const PageLayoutRequest& request, std::uint64_t serial, bool superseded);
    void picture(const PagePicture& picture, std::uint64_t serial);
    void paint(const PagePaint& paint, std::uint64_t serial);
    void answer(const PageMessage& message);
    void buildDocument();

    int fd_;
    std::unique_ptr<PageTileRing> ring_;
    std::string html_;
    std::string baseUrl_;
    std::map<std::string, std::shared_ptr<const std::string>> styleSheets_;
    std::map<std::string, std::shared_ptr<Image>> pictures_;
    std::size_t pictureBudget_;
    std::unique_ptr<HtmlDocument> document_;
    std::uint64_t version_ = 0;
    bool broken_ = false; // the connection failed
};

} // namespace platform::detail
