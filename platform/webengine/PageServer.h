#pragma once

// PageServer: the page helper's side (the program tuftin-page): one page, parsed, styled, laid
// out and painted by HtmlDocument, its pictures decoded, as the program asks over the socket it
// was given (PageMessage). One process per page, so what a hostile page does to the engine ends
// this process, never the program: before it reads anything it limits its address space, ends
// with the program that started it, and each request's work is limited in CPU time (SIGXCPU ends
// it; the program reads why from its exit). Layouts asked for while an earlier one waits supersede
// it. What the engine logs goes to the program as log messages.
// Single-threaded.

#include "platform/ui/web/PageMessage.h"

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
    void handle(PageMessage& message, bool supersededByLater);
    void layout(const PageMessage& message, bool superseded);
    void picture(const PageMessage& message);
    void paint(const PageMessage& message);
    void answer(PageMessageKind kind, std::uint64_t serial, std::string payload);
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
