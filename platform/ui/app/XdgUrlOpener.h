#pragma once

// XdgUrlOpener: opens addresses with the desktop's `xdg-open` (package xdg-utils), without waiting
// for it.
//
// Opening fails two ways: there is no `xdg-open` on PATH (openUrl answers false), or the opener
// ends with a failure (no browser took the address), which a timer on the main loop sees while it
// reaps the openers it started. Each failure goes to the log with the address and why; the first
// one of the opener's life (the program installs one for its run) also shows an alert naming what
// to install, in the language of the main bundle's strings, so a link never does nothing in
// silence. Main thread only; the timer holds the opener weakly and stops with it.

#include "platform/ui/app/UrlOpener.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Timer;

class XdgUrlOpener final : public UrlOpener {
public:
    ~XdgUrlOpener() override;
    bool openUrl(const std::string& url) override;

    // Openers started and not yet ended.
    std::size_t runningCount() const { return running_.size(); }
    // Whether the alert was shown in this opener's life.
    bool hasToldUser() const { return toldUser_; }

private:
    struct Running {
        int pid = 0;
        std::string url;
    };

    void reap();
    void failed(const std::string& url, const std::string& why, const std::string& message);

    std::vector<Running> running_;
    std::shared_ptr<Timer> reaper_;
    bool toldUser_ = false;
};

} // namespace platform
