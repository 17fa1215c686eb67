/*
 * Looks overlay animations up by a combined key and has SubAnimation read the folder of that name
 * on a miss.
 */
#include "store/upgrade/SubAnimationsStorage.h"

#include "store/StoreGlobals.h"

#include "scene/animation/SubAnimation.h"

#include "platform/core/Format.h"

std::shared_ptr<SubAnimationsStorage> SubAnimationsStorage::sharedSubAnimationsStorage() {
    auto& shared = StoreGlobals::shared().subAnimationsStorage;
    if (!shared)
        shared = std::make_shared<SubAnimationsStorage>();
    return shared;
}

std::shared_ptr<SubAnimation> SubAnimationsStorage::getSubAnimationForAnimation(const std::string& animation,
                                                                                const std::string& subAnimation) {
    const std::string key = platform::format("%@/%@", platform::Value(animation), platform::Value(subAnimation));
    // A miss inserts a null entry, which the reference then fills in place. If the read gives
    // null, the entry stays null and the next request reads again.
    auto& cached = subAnimations_[key];
    if (!cached)
        cached = SubAnimation::initWithFolder(key);
    return cached;
}
