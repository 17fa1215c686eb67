#pragma once

// UrlOpener: what Application::openURL hands an address to, installed through Services. The
// default backend is RecordingUrlOpener (it keeps what it was asked and answers as told); the
// program installs XdgUrlOpener (XdgUrlOpener.h) in its window.

#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace platform {

class UrlOpener : public Object {
public:
    // True when the address was handed on.
    virtual bool openUrl(const std::string& url) = 0;
};

class RecordingUrlOpener final : public UrlOpener {
public:
    bool openUrl(const std::string& url) override {
        opened_.push_back(url);
        return succeeds_;
    }
    const std::vector<std::string>& openedUrls() const { return opened_; }
    void setSucceeds(bool succeeds) { succeeds_ = succeeds; }

private:
    std::vector<std::string> opened_;
    bool succeeds_ = true;
};

} // namespace platform
