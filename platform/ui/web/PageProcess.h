#pragma once

// PageProcess: one page's helper process (the program tuftin-page, PageServer inside), as the
// program sees it. The helper parses, styles, lays out and paints the page and decodes its
// pictures; the program only sends it what it fetched and draws the tiles it answers with. It is
// started with posix_spawn (never a fork of this threaded program), gets only its socket, the
// shared memory its tiles come through (PageTileRing, read on the reader thread) and the standard
// streams, limits its own CPU time and address space, and dies with the program.
//
//   auto page = PageProcess::start([weak](PageMessage& answer) { ... }, [weak](std::string why) { ... });
//   page->send(PageMessageKind::layout, payload, true);
//
// A warm helper is kept ready (prepare(), and again each time one is taken, once that page has
// painted), so a page starts on a process that has already loaded its libraries and fonts, with
// its threads running and its tiles' memory mapped.
// Destroying a PageProcess ends its helper at once (SIGKILL); nothing it said afterwards reaches
// the handlers.
//
// Threads: start, send, waitUntilAnswered and destroy on the main thread; the handlers run on the
// main thread, from the main run loop. Two threads of its own per helper write the requests and
// read the answers (their reads are bounded by PageBounds); the reader also starts the helper, so
// the main thread never waits for a spawn. send() writes a request itself when none is queued
// before it, as far as the socket takes it without waiting, and leaves the rest to the writer: it
// never waits on the helper. They end soon after the helper does, and outlive this
// object only that long (the warm helper's wait with it). While a request that is answered is
// open it counts as BackgroundActivity, so a manual clock does not move under it.

#include "platform/ui/web/PageMessage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform {

class PageProcess {
public:
    using Answered = std::function<void(PageMessage& message)>;
    // Why the helper ended ("ran out of CPU time", "crashed (signal 11)", ...); never after the
    // destructor.
    using Ended = std::function<void(const std::string& why)>;

    // The helper's limits, which it sets on itself before it reads a page.
    static constexpr double kCpuSeconds = 10;   // each request's work
    static constexpr std::size_t kMemoryBytes = std::size_t(1) << 30; // its address space

    // The longest a page's start waits before the next page's helper is started.
    static constexpr double kSpareDelaySeconds = 0.5;

    // A helper for a page: the warm one, or a new one. One that cannot start ends at once, as
    // any helper may (Ended says so).
    static std::unique_ptr<PageProcess> start(Answered answered, Ended ended);
    // Starts the warm helper if there is none.
    static void prepare();
    ~PageProcess();
    PageProcess(const PageProcess&) = delete;
    PageProcess& operator=(const PageProcess&) = delete;

    // Returns the request's serial. An answered request counts until its answer was handled.
    // A body goes after the payload, shared rather than copied.
    std::uint64_t send(PageMessageKind kind, std::string payload, bool answered,
                       std::shared_ptr<const std::string> body = nullptr);
    // Waits, at most `seconds` of real time, until every request sent up to `serial` is answered
    // (or the helper ended), handling the answers meanwhile. Only for a manual clock's draws,
    // which have no later frame to wait for; answers whether they all came.
    bool waitUntilAnswered(std::uint64_t serial, double seconds);
    bool busy() const;
    bool ended() const;

    // Helper processes and their threads still running, pages closed or not: the program's end
    // and the tests wait for none.
    static int running();
    // Helpers working on a request (a page being worked on), as their answers come in on the
    // reader threads: it drops without a turn of the main loop.
    static int working();
    // The pages' helper processes not yet ended (the warm one aside), for tests.
    static std::vector<pid_t> helpers();
    // The helper program: $TUFTIN_PAGE_HELPER, else tuftin-page beside this program, else the
    // one this build made.
    static std::string helperPath();

private:
    struct Shared;
    explicit PageProcess(std::shared_ptr<Shared> shared);
    // A helper being started by its reader thread, no page's yet.
    static std::shared_ptr<Shared> launch();
    // The warm helper. Main thread only.
    static std::shared_ptr<Shared>& spare();
    // Whether there is no warm helper to take (none, or one that has ended).
    static bool sparesGone();
    static void deliver(const std::shared_ptr<Shared>& shared);
    // deliver() on a later turn of the main loop, unless the page is gone by then.
    static void postDelivery(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
};

} // namespace platform
