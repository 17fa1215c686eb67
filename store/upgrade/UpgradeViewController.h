#pragma once

// UpgradeViewController: the small animated kitten of the upgrade screen. It loops one animation
// (cartoonAnimation, set before its view loads; without one the view shows the resting picture
// only) in a fixed frame of the screen, and a tap on the kitten asks its delegate, the screen,
// to buy (touhedYes) exactly as the OK button does. Every other character hook does nothing.
// Main thread only; the delegate is not retained.

#include "scene/animation/SimpleAnimationViewController.h"

#include <memory>

class UpgradeViewController : public SimpleAnimationViewController {
public:
    // Where the kitten stands on the screen for the current device.
    static platform::Rect characterFrame();

    const std::shared_ptr<SoundAnimation>& cartoonAnimation() const { return cartoonAnimation_; }
    void setCartoonAnimation(std::shared_ptr<SoundAnimation> animation) { cartoonAnimation_ = std::move(animation); }

    void initViews() override;

    // ---- character hooks
    void pauseCharacterAnimations() override {}
    void resumeCharacterAnimations() override;
    void playCharacterRandomAnimation(bool) override {}
    std::shared_ptr<SoundAnimation> playCharacterAnimation(const std::shared_ptr<SoundAnimation>& animation) override {
        return animation;
    }
    bool characterAnimationDidFinish(const std::shared_ptr<SoundAnimation>&) override { return false; }
    void loadCharacterAnimations() override {}
    bool canPlayCharacterAnimation(const std::shared_ptr<SoundAnimation>&) override { return true; }
    bool shouldResetIdleAnimationTimer(const std::shared_ptr<SoundAnimation>&) override { return true; }
    void setStartImage() override {}
    void initCharacterViews() override {}
    void processCharacterTouchWithPoint(platform::Point point) override;
    void touchesInCharacterMoved(const std::shared_ptr<platform::Touch>&, const std::shared_ptr<TouchS>&,
                                 platform::Point) override {}
    void touchesInCharacterEndedAfterMoved(const std::shared_ptr<platform::Touch>&, const std::shared_ptr<TouchS>&,
                                           platform::Point) override {}
    bool shouldStopPlayingAudioAfterAnimation(const std::shared_ptr<SoundAnimation>&) override { return false; }

    std::string className() const override { return "UpgradeViewController"; }

private:
    void playCartoon();

    std::shared_ptr<SoundAnimation> cartoonAnimation_;
};
