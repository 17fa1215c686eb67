#pragma once

// HtmlLayoutWorker: parses and lays out a long page on a thread of its own, so the main thread
// keeps drawing frames meanwhile: its first layout, and later ones against a second copy of the
// document while the copy on screen keeps drawing (and answering taps). The worker parses its copy
// from the same HTML and style sheets the first time; afterwards the copy it handed back is
// returned to it once it leaves the screen, so the two copies take turns.
//
//   HtmlLayoutWorker worker(html, baseUrl, sheets, [weak] { RunLoop::main().post(...); });
//   worker.request({pictures, width, viewportHeight});
//   ... on the main thread, once told:
//   if (auto done = worker.take()) { auto old = std::exchange(shown, done->document); worker.recycle(old); }
//
// A request made while another waits or runs supersedes it: only the newest one is answered (a
// layout already running finishes first, then the same copy is laid out again with the newer
// request). Pictures a request names are handed to the copy (those it already has are left as they
// are); the answer's document holds exactly them.
//
// Threads: construct, request, take, recycle and destroy on one thread (the main one). The worker
// thread alone uses the spare copy from a request until take() hands it over, after which it is
// the caller's alone; it draws nothing. `finished` runs on the worker thread after each answer and
// must only post. Destruction drops a request not begun and waits for the parse or the layout in
// progress (litehtml cannot stop one half way; a page's budgets keep each within a second or so),
// but begins no layout after a parse. While a request is open it counts as BackgroundActivity, so a
// manual clock does not move under it.

#include "platform/foundation/threads/BackgroundActivity.h"
#include "platform/graphics/Geometry.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace platform {
class Image;
}

namespace platform::detail {

class HtmlDocument;

class HtmlLayoutWorker {
public:
    struct Request {
        std::map<std::string, std::shared_ptr<Image>> pictures; // by address; nullptr for a failed one
        double width = 0;
        double viewportHeight = 0;
    };
    struct Result {
        std::shared_ptr<HtmlDocument> document; // laid out for the request
        Size size;
        std::uint64_t serial = 0; // of the request it answers (request() counts from 1)
    };

    HtmlLayoutWorker(std::string html, std::string baseUrl, std::map<std::string, std::string> styleSheets,
                     std::function<void()> finished);
    ~HtmlLayoutWorker();
    HtmlLayoutWorker(const HtmlLayoutWorker&) = delete;
    HtmlLayoutWorker& operator=(const HtmlLayoutWorker&) = delete;

    // Returns the request's serial.
    std::uint64_t request(Request request);
    // The newest finished layout, once; nothing while none is ready.
    std::optional<Result> take();
    // A copy that is off the screen for good, to lay out the next request in (kept if none is).
    void recycle(std::shared_ptr<HtmlDocument> document);
    // A request is waiting, running or answered and not yet taken.
    bool busy() const;

private:
    void run();

    const std::string html_;
    const std::string baseUrl_;
    const std::map<std::string, std::string> styleSheets_;
    const std::function<void()> finished_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Request> pending_;
    std::uint64_t serial_ = 0;    // of the newest request
    bool running_ = false;        // the worker is laying out
    bool stopping_ = false;
    std::shared_ptr<HtmlDocument> spare_;
    std::optional<Result> done_;
    BackgroundActivity::Token activity_; // held from a request until its answer is told
    std::thread thread_;         // started by the first request
};

} // namespace platform::detail
