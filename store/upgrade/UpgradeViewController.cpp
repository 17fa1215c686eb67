/*
 * Places the character of a purchase screen and keeps its single animation going. Set-up lets the
 * base class build its views first, then sizes them, clears the background and starts the
 * animation; resuming uses the same start.
 */
#include "store/upgrade/UpgradeViewController.h"

#include "store/StoreDevice.h"
#include "store/upgrade/Upgrade.h"

#include "platform/graphics/Color.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Screen.h"

platform::Rect UpgradeViewController::characterFrame() {
    if (StoreDevice::isTabletFamily())
        return platform::Rect::make(133, 60, 276, 368);
    // On a 568-point-high screen the frame starts 44 points lower, at 94 instead of 50; its size
    // stays 180 by 270.
    const bool tall = platform::Screen::mainScreen().bounds().size.height == 568;
    return platform::Rect::make(70, tall ? 94 : 50, 180, 270);
}

void UpgradeViewController::initViews() {
    SimpleAnimationViewController::initViews();
    const auto frame = characterFrame();
    // The inner view takes the size only, as its origin counts from the parent view.
    if (myAnimatedView_)
        myAnimatedView_->setFrame(platform::Rect::make(0, 0, frame.size.width, frame.size.height));
    view()->setFrame(frame);
    view()->setBackgroundColor(platform::Color::clear());
    playCartoon();
}

void UpgradeViewController::resumeCharacterAnimations() {
    playCartoon();
}

void UpgradeViewController::playCartoon() {
    if (cartoonAnimation_)
        playAnimation(cartoonAnimation_);
}

void UpgradeViewController::processCharacterTouchWithPoint(platform::Point) {
    // A tap on the kitten is the OK button, child-mode gate included.
    if (auto screen = std::dynamic_pointer_cast<Upgrade>(delegate()))
        screen->touhedYes();
}
