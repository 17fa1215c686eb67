#include "platform/ui/app/XdgUrlOpener.h"

#include "platform/ui/views/AlertView.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Value.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/threads/RunLoop.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform {

namespace {

constexpr const char* kProgram = "xdg-open";
constexpr const char* kPackage = "xdg-utils";
// How often the running openers are looked at, in seconds.
constexpr double kReapInterval = 0.25;

// The alert's texts, looked up with the English text as the key.
constexpr const char* kAlertTitle = "The link cannot be opened";
// %@: the package.
constexpr const char* kNoOpenerMessage =
    "No program to open links is installed. Please install the package %@ and try again.";
constexpr const char* kOpenerFailedMessage = "No web browser took the link. Please install a web browser and try again.";

} // namespace

XdgUrlOpener::~XdgUrlOpener() {
    if (reaper_)
        reaper_->invalidate();
}

bool XdgUrlOpener::openUrl(const std::string& url) {
    // The address is one argument vector entry, never a shell word.
    std::string program = kProgram;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (const int error = posix_spawnp(&pid, kProgram, nullptr, nullptr, argv, environ); error != 0) {
        failed(url, format("cannot start %@ (%@)", Value(kProgram), Value(std::strerror(error))),
               format(Bundle::main().localizedString(kNoOpenerMessage), Value(kPackage)));
        return false;
    }
    // The opener is reaped here, not by ignoring SIGCHLD for the whole process: that would also
    // take the exit status of every other child (the page helpers) from whoever waits for it.
    running_.push_back({pid, url});
    if (!reaper_ || !reaper_->isValid()) {
        auto weak = weakAs<XdgUrlOpener>();
        reaper_ = RunLoop::main().scheduleTimer(kReapInterval, Timer::Repeats::Yes, [weak](Timer& timer) {
            if (auto self = weak.lock())
                self->reap();
            else
                timer.invalidate();
        });
    }
    return true;
}

void XdgUrlOpener::reap() {
    // Failures are told after the walk: the alert runs code that may open another address.
    std::vector<std::pair<std::string, std::string>> failures;
    for (auto it = running_.begin(); it != running_.end();) {
        int status = 0;
        const pid_t done = ::waitpid(it->pid, &status, WNOHANG);
        if (done == 0) {
            ++it;
            continue;
        }
        if (done < 0 && errno != ECHILD) {
            ++it;
            continue;
        }
        if (done > 0 && WIFEXITED(status) && WEXITSTATUS(status) != 0)
            failures.emplace_back(it->url, format("%@ ended with status %d", Value(kProgram), WEXITSTATUS(status)));
        else if (done > 0 && WIFSIGNALED(status))
            failures.emplace_back(it->url, format("%@ ended by signal %d", Value(kProgram), WTERMSIG(status)));
        it = running_.erase(it);
    }
    if (running_.empty() && reaper_) {
        reaper_->invalidate();
        reaper_.reset();
    }
    for (const auto& [url, why] : failures)
        failed(url, why, Bundle::main().localizedString(kOpenerFailedMessage));
}

void XdgUrlOpener::failed(const std::string& url, const std::string& why, const std::string& message) {
    Log::warning("cannot open link " + url + ": " + why);
    if (toldUser_)
        return;
    toldUser_ = true;
    // Posted: the caller of openUrl goes on with its own screens before the alert comes on top.
    RunLoop::main().post([message] {
        const auto& bundle = Bundle::main();
        AlertView::create(bundle.localizedString(kAlertTitle), message, {}, bundle.localizedString("OK"))->show();
    });
}

} // namespace platform
