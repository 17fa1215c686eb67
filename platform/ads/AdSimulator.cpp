#include "platform/ads/AdSimulator.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Services.h"

#include <mutex>

namespace platform {

const char* adKindName(AdKind kind) {
    switch (kind) {
    case AdKind::banner:
        return "banner";
    case AdKind::interstitial:
        return "interstitial";
    case AdKind::premium:
        return "premium";
    case AdKind::rewardedVideo:
        return "rewardedVideo";
    }
    return "unknown";
}

void AdSimulator::load(AdKind kind, const std::string& placement, LoadCallback done) {
    calls_.push_back({kind, "load", placement});
    const Config& config = config_[kind];
    LoadResult result;
    if (config.failure)
        result.error = config.failure;
    else if (config.fill)
        result.filled = true;
    else
        result.error = kNoFillError;
    // The answer keeps the simulator alive and is never delivered inline, as a network's is not.
    auto self = std::static_pointer_cast<AdSimulator>(shared_from_this());
    RunLoop::main().performAfterDelay(
        self, config.delay,
        [self, kind, result, done = std::move(done)] {
            if (result.filled)
                self->config_[kind].ready = true;
            if (done)
                done(result);
        },
        "load");
}

bool AdSimulator::isReady(AdKind kind, const std::string& placement) {
    calls_.push_back({kind, "isReady", placement});
    const Config& config = config_[kind];
    return config.ready && !config.failure;
}

AdService::ShowResult AdSimulator::show(AdKind kind, const std::string& placement, bool asFloater) {
    calls_.push_back({kind, "show", placement});
    Config& config = config_[kind];
    if (!config.ready || config.failure)
        return {};
    config.shown = true;
    return {true, kind == AdKind::premium && (asFloater || floater_)};
}

void AdSimulator::close(AdKind kind, const std::string& placement) {
    calls_.push_back({kind, "close", placement});
    config_[kind].shown = false;
}

std::vector<AdSimulator::Call> AdSimulator::calls(const std::string& operation) const {
    std::vector<Call> matching;
    for (const auto& call : calls_)
        if (call.operation == operation)
            matching.push_back(call);
    return matching;
}

bool AdSimulator::isShown(AdKind kind) const {
    auto found = config_.find(kind);
    return found != config_.end() && found->second.shown;
}

std::shared_ptr<AdService> AdService::current() {
    // Registered on first use rather than by a static initialiser, which a static library may
    // leave out of the program.
    static std::once_flag registered;
    std::call_once(registered, [] {
        Services::registerFactory<AdService>([] { return std::make_shared<AdSimulator>(); });
    });
    return Services::get<AdService>();
}

} // namespace platform
