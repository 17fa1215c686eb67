#pragma once

// ConversionTrackerSimulator: the conversion tracker's stand-in. It records every call in order as
// one line each: "mask 0", "init <app id>", "goal download". Main thread only.

#include "platform/ads/ConversionTracker.h"
#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace platform {

class ConversionTrackerSimulator final : public ConversionTracker, public Object {
public:
    void setDeviceIdMask(int mask) override;
    void initWithAppId(const std::string& appId) override;
    void reportAppDownloadGoal() override;

    const std::vector<std::string>& calls() const { return calls_; }

    std::string className() const override { return "ConversionTrackerSimulator"; }

private:
    std::vector<std::string> calls_;
};

} // namespace platform
