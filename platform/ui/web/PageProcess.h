#pragma once

// PageProcess: one page's helper process (the program tuftin-page, PageServer inside), as the
// program sees it. The helper parses, styles, lays out and paints the page and decodes its
// pictures; the program only sends it what it fetched and draws the tiles it answers with.
//
// The helper is a boundary for authority as well as cost. It is started with posix_spawn (never a
// fork of this threaded program) in a process group of its own, in "/", with an empty environment
// but for what fonts and the locale need (kept()), and only its socket, the shared memory its tiles
// come through (PageTileRing) and /dev/null as its standard streams. The program sets its limits
// (limits(): CPU time for the whole page, address space, no core file) with hard limits equal to
// the soft ones, so it cannot raise them; once warmed, before it reads a page, it confines itself
// (PageLockdown: no files but its fonts, no network, no other processes). The program makes itself
// unreadable to other processes of its user the first time it starts a helper. A helper is ended
// through its pidfd, never a bare pid, and dies with the program.
//
//   auto page = PageProcess::start([weak](const PageAnswer& answer) { ... }, [weak](std::string why) { ... });
//   page->send(encodePage(PageLayoutRequest{320, 480, true}));
//
// Everything it says is held to its word (PageAnswerBook): an answer it was not asked for, one
// that breaks its message's bounds, or a request left unanswered for limits().answerSeconds ends
// it. Its answers are decoded off the main thread; the reader stops reading while the main loop has
// more than a few megabytes of them to take in.
//
// A warm helper is kept ready (prepare(), and again each time one is taken, once that page has
// painted), so a page starts on a process that has already loaded its libraries and its most used
// fonts; at most one, small at rest (its warm-up gives back what it took).
// Destroying a PageProcess ends its helper at once (SIGKILL); nothing it said afterwards reaches
// the handlers.
//
// Threads: start, send, waitUntilAnswered and destroy on the main thread; the handlers run on the
// main thread, from the main run loop. Two threads of its own per helper write the requests and
// read the answers; the reader also starts the helper, so the main thread never waits for a spawn.
// send() writes a request itself when none is queued before it, as far as the socket takes it
// without waiting, and leaves the rest to the writer: it never waits on the helper. They end soon
// after the helper does, and outlive this object only that long (the warm helper's wait with it).
// While a request that is answered is open it counts as BackgroundActivity, so a manual clock does
// not move under it.

#include "platform/ui/web/PageProtocol.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform {

// One answer of a helper, decoded: the field of its kind is set (a layout nobody takes any more
// comes without one).
struct PageAnswer {
    PageMessageKind kind = PageMessageKind::log;
    std::uint64_t serial = 0;
    std::shared_ptr<const PageLayout> layout;
    std::optional<PagePictureSet> pictureSet;
    std::shared_ptr<const PageTile> tile;
    std::optional<PageTilesDone> tilesDone;
    std::optional<PageLog> log;
};

// What a page's helper may take, set on it by the program.
struct PageLimits {
    double cpuSeconds;        // of CPU time in all, its warm-up and every request of its page
    std::size_t memoryBytes;  // of address space (none under a sanitizer, which reserves terabytes)
    double answerSeconds;     // the longest a request waits for its answer
};

class PageProcess {
public:
    using Answered = std::function<void(const PageAnswer& answer)>;
    // Why the helper ended ("ran out of CPU time", "crashed (signal 11)", ...); never after the
    // destructor.
    using Ended = std::function<void(const std::string& why)>;

    // The longest a page's start waits before the next page's helper is started.
    static constexpr double kSpareDelaySeconds = 0.5;

    // The limits each new helper gets; a sanitized build's take as many times longer as its work.
    static PageLimits limits();
    // For tests: the limits of the helpers started from now on (none: the usual ones); the warm
    // helper, which has the old ones, is ended.
    static void setLimitsForTesting(std::optional<PageLimits> limits);
    // The names of the variables a helper keeps of the program's environment.
    static const std::vector<std::string>& kept();

    // A helper for a page: the warm one, or a new one. One that cannot start ends at once, as
    // any helper may (Ended says so).
    static std::unique_ptr<PageProcess> start(Answered answered, Ended ended);
    // Starts the warm helper if there is none.
    static void prepare();
    ~PageProcess();
    PageProcess(const PageProcess&) = delete;
    PageProcess& operator=(const PageProcess&) = delete;

    // Sends a request (encodePage of a PageProtocol message; its serial is set here) and returns
    // its serial. Layouts, pictures and paints are answered, and count until their answer was
    // handled.
    std::uint64_t send(PageMessage message);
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
    // The pages' helper processes not yet reaped (the warm one aside), for tests.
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
    // Ends a helper at once; nothing it says afterwards is heard.
    static void end(const std::shared_ptr<Shared>& shared);
    // deliver() on a later turn of the main loop, unless the page is gone by then.
    static void postDelivery(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
};

} // namespace platform
