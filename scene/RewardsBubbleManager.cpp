/*
 * Keeps a list of bubbles, without nulls or duplicates, and passes the cancel and resume requests
 * to those that implement RewardsBubble. Calls go over a copy of the list and are checked against
 * the live one, so a bubble may add or remove bubbles while it is being called.
 */
#include "scene/RewardsBubbleManager.h"

#include "scene/RewardsBubbleHost.h"
#include "scene/SceneGlobals.h"

#include <algorithm>

namespace {

constexpr std::size_t kExpectedBubbles = 3;

bool contains(const std::vector<std::shared_ptr<platform::Object>>& bubbles,
              const std::shared_ptr<platform::Object>& bubble) {
    return std::find(bubbles.begin(), bubbles.end(), bubble) != bubbles.end();
}

// Over a snapshot: a bubble removed by an earlier call is skipped, one added waits for the next.
template <class Call>
void sendToBubbles(const std::vector<std::shared_ptr<platform::Object>>& bubbles, Call call) {
    // The copy's shared pointers also keep a bubble alive when its own call removes it.
    const auto snapshot = bubbles;
    for (const auto& object : snapshot)
        if (auto* bubble = dynamic_cast<RewardsBubble*>(object.get()); bubble && contains(bubbles, object))
            call(*bubble);
}

} // namespace

RewardsBubbleManager::RewardsBubbleManager() {
    bubbles_.reserve(kExpectedBubbles);
}

std::shared_ptr<RewardsBubbleManager> RewardsBubbleManager::sharedManager() {
    // Taken by reference so that the new manager is stored in SceneGlobals itself.
    auto& shared = SceneGlobals::shared().rewardsBubbleManager;
    if (!shared)
        shared = std::make_shared<RewardsBubbleManager>();
    return shared;
}

void RewardsBubbleManager::addRewardsBubble(const std::shared_ptr<platform::Object>& bubble) {
    if (bubble && !contains(bubbles_, bubble))
        bubbles_.push_back(bubble);
}

void RewardsBubbleManager::removeRewardsBubble(const std::shared_ptr<platform::Object>& bubble) {
    // Does nothing for a bubble that isn't held.
    std::erase(bubbles_, bubble);
}

void RewardsBubbleManager::cancelRewardsBubblesAutoHide() {
    sendToBubbles(bubbles_, [](RewardsBubble& bubble) { bubble.cancelAutoHide(); });
}

void RewardsBubbleManager::resumeRewardsBubblesAutoHide() {
    sendToBubbles(bubbles_, [](RewardsBubble& bubble) { bubble.resumeAutoHide(); });
}
