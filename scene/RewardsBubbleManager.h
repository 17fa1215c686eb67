#pragma once

// RewardsBubbleManager: the registry of reward bubbles on screen, so that a screen can suspend
// and resume their automatic hiding (the scene does around its news splash). The registry holds
// each bubble until it is removed. One shared manager, kept in SceneGlobals. Main thread only.
//
//   RewardsBubbleManager::sharedManager()->addRewardsBubble(bubble);
//   RewardsBubbleManager::sharedManager()->cancelRewardsBubblesAutoHide();

#include "platform/core/Object.h"

#include <memory>
#include <string>
#include <vector>

class RewardsBubbleManager : public platform::Object {
public:
    RewardsBubbleManager();

    // Made on first use.
    static std::shared_ptr<RewardsBubbleManager> sharedManager();

    std::string className() const override { return "RewardsBubbleManager"; }

    // Appends the bubble (a bubble added twice is held once).
    void addRewardsBubble(const std::shared_ptr<platform::Object>& bubble);
    void removeRewardsBubble(const std::shared_ptr<platform::Object>& bubble);
    // cancelAutoHide / resumeAutoHide to every registered bubble that implements RewardsBubble;
    // a bubble removed by one of these calls is skipped if not yet called.
    void cancelRewardsBubblesAutoHide();
    void resumeRewardsBubblesAutoHide();

    const std::vector<std::shared_ptr<platform::Object>>& bubbles() const { return bubbles_; }

private:
    std::vector<std::shared_ptr<platform::Object>> bubbles_;
};
