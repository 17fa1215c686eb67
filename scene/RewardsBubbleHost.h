#pragma once

// RewardsBubbleHost: what a view controller answers when the character status shows the reward
// bubble over it. Both methods are optional: isViewVisibleForRewards answers nothing when not
// implemented (the bubble is then not shown there), didHideRewardsBubble answers false.

#include <optional>

class RewardsBubbleHost {
public:
    virtual ~RewardsBubbleHost() = default;

    // Whether the controller's view may carry the reward bubble now.
    virtual std::optional<bool> isViewVisibleForRewards() { return std::nullopt; }
    // The bubble shown over this controller was closed.
    virtual bool didHideRewardsBubble() { return false; }
};

// What a bubble registered with RewardsBubbleManager may answer; the manager sends these only to
// bubbles that implement them.
class RewardsBubble {
public:
    virtual ~RewardsBubble() = default;

    virtual void cancelAutoHide() = 0;
    virtual void resumeAutoHide() = 0;
};
