#pragma once

// HtmlLayoutWorker: parses and lays out a page on a thread of its own, so the main thread keeps
// drawing frames meanwhile: its first layout, and later ones against a second copy of the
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
// thread is detached and owns the state it shares with this object, so destruction never waits:
// it abandons the work at once (litehtml cannot stop a parse half way; the thread finishes it
// alone, drops what it made and ends). The worker thread alone uses the spare copy from a request
// until take() hands it over, after which it is the caller's alone; it draws nothing. `finished`
// runs on the worker thread, under the worker's lock and only while this object lives, after each
// answer; it must only post. While a request is open it counts as BackgroundActivity, so a manual
// clock does not move under it; an abandoned worker counts no more.

#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Image;
}

namespace platform::detail {

class HtmlDocument;

class HtmlLayoutWorker {
public:
    // Shared, not copied: a page may be 8 MB, and a copy costs the main thread tens of milliseconds.
    using Html = std::shared_ptr<const std::string>;
    using StyleSheets = std::map<std::string, std::shared_ptr<const std::string>>; // by address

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

    HtmlLayoutWorker(Html html, std::string baseUrl, StyleSheets styleSheets, std::function<void()> finished);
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

    // Worker threads alive, abandoned ones among them; and those of them inside a parse or a layout.
    static int threadsRunning();
    static int threadsWorking();
    // For tests: waits (at most `seconds` of real time) until no worker thread is left; answers
    // whether none is.
    static bool waitForThreads(double seconds);
    // Destroys a document on a thread of its own: taking a big page's tree apart would cost the
    // calling thread as much as a frame or more.
    static void dispose(std::shared_ptr<HtmlDocument> document);

private:
    struct Shared;
    static void run(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
};

} // namespace platform::detail
