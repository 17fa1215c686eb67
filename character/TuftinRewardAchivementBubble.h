#pragma once

// TuftinRewardAchivementBubble: the popup that tells the user about toothpaste credited since
// last time: the speech-bubble picture with "+n", the toothpaste icon and, when nothing paid is
// among the rewards, the word "FREE". It hides only when touched (touch-down closes it); while
// shown it is registered with RewardsBubbleManager. Main thread only.
//
//   auto bubble = TuftinRewardAchivementBubble::create(controller);   // delegate: not retained
//   controller->view()->addSubview(bubble);
//   bubble->setShowFreeLabel(true);
//   bubble->showRewards({{"toothpaste", 5}});

#include "scene/RewardsBubbleHost.h"
#include "store/status/CharacterStatus.h"

#include "platform/ui/views/Button.h"

#include <memory>
#include <string>
#include <vector>

class QZLabel;

namespace platform {
class ImageView;
}

class TuftinRewardAchivementBubble : public platform::Button, public RewardsBubble {
public:
    TuftinRewardAchivementBubble();

    // A button showing the bubble picture at its own size (0 x 0 when the picture is missing),
    // closing on touch-down. The delegate, when a RewardsBubbleHost, is told when it closes.
    static std::shared_ptr<TuftinRewardAchivementBubble>
    create(const std::shared_ptr<platform::Object>& delegate);

    std::string className() const override { return "TuftinRewardAchivementBubble"; }

    // Lays out the amount of the first reward (0 for none), the icon and the "FREE" line, then
    // registers with RewardsBubbleManager.
    void showRewards(const std::vector<AppCircleReward>& rewards);
    // Unregisters, leaves its view and tells the delegate (only when it was still in a view).
    void closeRewardsBubble();

    // Drops every delayed request aimed at the bubble. The bubble schedules no hiding of its own,
    // so resuming is the same: it stays until touched.
    void cancelAutoHide() override;
    void resumeAutoHide() override { cancelAutoHide(); }

    bool showFreeLabel() const { return showFreeLabel_; }
    void setShowFreeLabel(bool show) { showFreeLabel_ = show; }
    std::shared_ptr<platform::Object> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<platform::Object>& delegate) { delegate_ = delegate; }

    // The content made by showRewards (null before, and the "FREE" line when not shown).
    const std::shared_ptr<QZLabel>& amountLabel() const { return amountLabel_; }
    const std::shared_ptr<platform::ImageView>& iconView() const { return iconView_; }
    const std::shared_ptr<QZLabel>& freeLabel() const { return freeLabel_; }

private:
    void makeAmountLabel(int amount, double shift);
    void makeIcon(double shift);
    void makeFreeLabel();

    bool showFreeLabel_ = false;
    std::weak_ptr<platform::Object> delegate_;
    std::shared_ptr<QZLabel> amountLabel_;
    std::shared_ptr<platform::ImageView> iconView_;
    std::shared_ptr<QZLabel> freeLabel_;
};
