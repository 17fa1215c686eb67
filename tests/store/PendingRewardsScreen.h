#pragma once

// The main scene as the store finds it (the delegate's top screen) when a status that may show
// reward bubbles looks for where to show its pending ones: it counts each look and takes no
// bubble. Install it with VessioAppDelegate::setAppViewController; the status asks it only after
// setCanShowRewardsBubble(true). Main thread only.

#include "scene/RewardsBubbleHost.h"

#include "platform/ui/controllers/ViewController.h"

#include <optional>

class PendingRewardsScreen : public platform::ViewController, public RewardsBubbleHost {
public:
    std::optional<bool> isViewVisibleForRewards() override {
        ++looks;
        return false;
    }

    int looks = 0;
};
