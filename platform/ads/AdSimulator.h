#pragma once

// AdSimulator: the ad networks' stand-in. Nothing is ready and no load fills unless a test says
// so. Per kind it is told whether loads fill, whether they fail (with an error text), how long
// they take (seconds on the main run loop) and whether premium ads show as floaters; every call
// is recorded in order. Main thread only.
//
//   ads->setFill(AdKind::banner, true);      // the next banner load fills
//   ads->setDelay(AdKind::banner, 2.0);      // ... after 2 s
//   ads->calls();                            // {{banner, "load", "adam,other"}, ...}

#include "platform/ads/AdService.h"
#include "platform/core/Object.h"

#include <map>
#include <vector>

namespace platform {

class AdSimulator final : public AdService, public Object {
public:
    struct Call {
        AdKind kind = AdKind::banner;
        std::string operation; // "load", "isReady", "show", "close"
        std::string placement;
        friend bool operator==(const Call&, const Call&) = default;
    };

    void load(AdKind kind, const std::string& placement, LoadCallback done) override;
    bool isReady(AdKind kind, const std::string& placement) override;
    ShowResult show(AdKind kind, const std::string& placement, bool asFloater) override;
    void close(AdKind kind, const std::string& placement) override;

    // An ad of the kind is loaded now (a show does not use it up).
    void setReady(AdKind kind, bool ready) { config_[kind].ready = ready; }
    // Loads of the kind fill (and make the kind ready when they answer).
    void setFill(AdKind kind, bool fill) { config_[kind].fill = fill; }
    // Loads of the kind fail with the error; nothing: they do not fail. A failure wins over fill,
    // and a ready ad of a failing kind cannot be shown.
    void setFailure(AdKind kind, std::optional<std::string> error) { config_[kind].failure = std::move(error); }
    // Seconds before a load of the kind answers (0: on the next turn of the main loop).
    void setDelay(AdKind kind, double seconds) { config_[kind].delay = seconds; }
    // Every premium ad shows as a floater, whatever the placement asked.
    void setFloater(bool floater) { floater_ = floater; }

    // What was asked, in order, and the calls of one operation.
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call> calls(const std::string& operation) const;
    void clearCalls() { calls_.clear(); }
    // The kind's ad is on screen (shown and not closed yet).
    bool isShown(AdKind kind) const;

    std::string className() const override { return "AdSimulator"; }

    // Error text of a load that found no ad.
    static constexpr const char* kNoFillError = "no fill";

private:
    struct Config {
        bool ready = false;
        bool fill = false;
        std::optional<std::string> failure;
        double delay = 0;
        bool shown = false;
    };
    std::map<AdKind, Config> config_;
    bool floater_ = false;
    std::vector<Call> calls_;
};

} // namespace platform
