// The kitten's controls built in code (the toothpaste store, the stopwatch and the rewarded-video
// buttons with the toothpaste count bubbles), the taller phone's button moves, and how the care
// buttons' lights, the puzzle pieces and the counts follow the character status.

#include "character/MirrowViewController.h"

#include "character/CharacterConstants.h"
#include "character/QZButtonWithLight.h"
#include "character/QZTuftinMeterProgressBar.h"
#include "character/TuftinCharacterStatus.h"
#include "minigames/puzzles/QZPuzzleButton.h"
#include "shell/foundation/ImageExtras.h"
#include "shell/widgets/QZSmallStatusView.h"

#include "platform/core/Format.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageName.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <cmath>

using platform::Rect;

namespace {

// How far the taller phone's art pushes the buttons down.
constexpr double kTallerScreenShift = 80;

bool isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

std::shared_ptr<platform::Image> familyImage(std::string_view name) {
    return imageNamed(platform::familyImageName(name, isTablet(), "_ipad"));
}

platform::Size imageSize(const std::shared_ptr<platform::Image>& image) {
    // A missing picture still gives the button a 50 by 50 frame, so it can be laid out and
    // touched.
    return image ? image->size() : platform::Size{50, 50};
}

bool isTallerScreen() {
    return platform::Screen::mainScreen().bounds().size.height == 568;
}

} // namespace

// Can run again when the scene rebuilds its views. The store and stopwatch buttons are made once,
// while the video button and the toothbrush's count bubble are replaced each time. The store comes
// first because buildAdRewardsButton reads its frame without a null test.
void MirrowViewController::initCharacterViews() {
    if (!btnPurchase_)
        buildPurchaseButton();
    if (!btnToothBrushTimer_) {
        btnToothBrushTimer_ = platform::Button::create(platform::ButtonType::custom);
        auto image = familyImage("stopwatch.png");
        const platform::Size size = imageSize(image);
        btnToothBrushTimer_->setImage(image, platform::ControlState::normal);
        // The height given here is provisional: repositionBtnToothBrushTimer sets the real one a
        // few lines below. The width and the right alignment stay.
        btnToothBrushTimer_->setFrame(Rect::make(view()->bounds().size.width - size.width,
                                                 isTablet() ? 240 : 110, size.width, size.height));
        btnToothBrushTimer_->setExclusiveTouch(true);
        // The scene owns the button and the button owns its action, so a strong pointer in the
        // action would keep both alive for good.
        std::weak_ptr<MirrowViewController> weak = kitten();
        btnToothBrushTimer_->addAction(platform::ControlEvent::touchDown, [weak] {
            if (auto scene = weak.lock())
                scene->autoToothBrush();
        });
        view()->addSubview(btnToothBrushTimer_);
        repositionBtnToothBrushTimer();
    }
    // The missing button marks the first pass, so the observers are added once. The test has to
    // come before buildAdRewardsButton, which sets the pointer.
    if (!btnAdRewards_)
        addAdRewardsObservers();
    buildAdRewardsButton();
    // Comes after the buttons are built, because the shift skips the ones that do not exist yet
    // and is done only once.
    positionButtonsAndTouchZonesForTallerGraphics();

    if (btnToothbrush_) {
        if (btnToothBrushStatusView_)
            btnToothBrushStatusView_->removeFromSuperview();
        // The bubble is placed by the button's current size, near its lower edge: on a phone a
        // button 100 high puts it at 100 - 24 = 76.
        const Rect frame = btnToothbrush_->frame();
        btnToothBrushStatusView_ = QZSmallStatusView::create(
            Rect::make(0, frame.size.height - (isTablet() ? 50 : 24), frame.size.width, 0));
        btnToothbrush_->addSubview(btnToothBrushStatusView_);
    }

    // Without this flag each rebuild would add two more observers, and one change of balance would
    // update the controls several times.
    if (!didObserveBalance_) {
        didObserveBalance_ = true;
        std::weak_ptr<MirrowViewController> weak = kitten();
        for (const char* name : {kDidPurchasePackNotification, kBalanceChangedNotification}) {
            platform::NotificationCenter::defaultCenter().addObserver(
                std::weak_ptr<VessioViewController>(self()), name, nullptr,
                [weak](const platform::Notification&) {
                    if (auto scene = weak.lock())
                        scene->updateControls();
                });
        }
    }
}

void MirrowViewController::buildPurchaseButton() {
    const bool tablet = isTablet();
    auto image = familyImage("toothpaste_buy.png");
    const platform::Size size = imageSize(image);
    btnPurchase_ = std::make_shared<QZButtonWithLight>();
    btnPurchase_->setBackgroundImage(image, platform::ControlState::normal);
    // Placed by distance from the right edge: a phone view 320 wide gives x = 320 - 60 = 260.
    btnPurchase_->setFrame(Rect::make(view()->bounds().size.width - (tablet ? 120 : 60), tablet ? 750 : 346,
                                      size.width, size.height));
    btnPurchase_->setExclusiveTouch(true);
    std::weak_ptr<MirrowViewController> weak = kitten();
    btnPurchase_->addAction(platform::ControlEvent::touchDown, [weak] {
        if (auto scene = weak.lock())
            scene->touchPurchase();
    });
    view()->addSubview(btnPurchase_);
    btnPurchaseStatusView_ = QZSmallStatusView::create(Rect::make(0, tablet ? 10 : 5, size.width, 0));
    btnPurchase_->addSubview(btnPurchaseStatusView_);
}

void MirrowViewController::buildAdRewardsButton() {
    // A rebuild replaces the button; the old one must not stay behind on the scene.
    if (btnAdRewards_)
        btnAdRewards_->removeFromSuperview();
    auto image = familyImage("videoAd.png");
    const platform::Size size = imageSize(image);
    // The store button must exist by now, since its frame decides where this one goes.
    const Rect purchase = btnPurchase_->frame();
    btnAdRewards_ = platform::Button::create(platform::ButtonType::custom);
    btnAdRewards_->setImage(image, platform::ControlState::normal);
    // A tablet has the video button at the left edge, level with the store; a phone has it 10
    // points above the store. On a taller phone both start unshifted, say the store at 346 and a
    // 50-high picture at 286, and move to 426 and 366. A later rebuild reads 426 and gets 426 - 50
    // - 10 = 366 again, so it needs no second shift.
    if (isTablet())
        btnAdRewards_->setFrame(Rect::make(0, purchase.origin.y, size.width, size.height));
    else
        btnAdRewards_->setFrame(
            Rect::make(purchase.origin.x, purchase.origin.y - size.height - 10, size.width, size.height));
    std::weak_ptr<MirrowViewController> weak = kitten();
    btnAdRewards_->addAction(platform::ControlEvent::touchDown, [weak] {
        if (auto scene = weak.lock())
            scene->touchAdRewards();
    });
    view()->addSubview(btnAdRewards_);
    updateBtnAdRewardsVisibility();
}

void MirrowViewController::positionButtonsAndTouchZonesForTallerGraphics() {
    if (!isTallerScreen())
        return;
    // The zones are placed on every pass, ahead of the flag test below, which guards only the
    // buttons: those move by adding to their frame and would slide further down each time.
    if (btnHead_)
        placeTouchZones();
    // Once per set of views: the scene may build its views again without new buttons.
    if (didMoveButtonsForTallerGraphics_)
        return;
    didMoveButtonsForTallerGraphics_ = true;
    // The stopwatch is left out because repositionBtnToothBrushTimer works out its place afresh.
    const std::shared_ptr<platform::View> moved[] = {
        btnGallery_, btnPurchase_, btnAdRewards_, btnToiletScene_, btnShower_, btnHaridryer_, btnToothbrush_};
    for (const auto& button : moved) {
        if (!button)
            continue;
        Rect frame = button->frame();
        frame.origin.y += kTallerScreenShift;
        button->setFrame(frame);
    }
}

// Shows or hides the scene's controls as one. Hiding ends early, after the gauges are removed;
// showing goes on to reset the buttons and to bring lights, pieces and counts in line with the
// status.
void MirrowViewController::toggleCharacterControls(bool show) {
    const std::shared_ptr<platform::View> controls[] = {btnToiletScene_,   btnToothbrush_,     btnShowerZone_,
                                                        btnHairdryerZone_, btnShower_,         btnHaridryer_,
                                                        btnGallery_,       btnToothBrushTimer_};
    for (const auto& control : controls) {
        if (control)
            control->setHidden(!show);
    }
    // The wheel button offers only a wheel that is due.
    if (btnWheelScene_)
        btnWheelScene_->setHidden(!show || !isDailyWheelDue());
    auto status = getTuftinCharacterStatus();
    const bool unlimited = status && status->hasInfinityPack();
    // The store has nothing to offer with an infinity pack and is kept out of child mode, so show
    // alone is not enough for it.
    if (btnPurchase_)
        btnPurchase_->setHidden(!show || isChildModeActive() || unlimited);

    repositionBtnToothBrushTimer();
    updateBtnAdRewardsVisibility();
    // The gauges come off the scene with the controls. Showing the controls does not bring them
    // back; the shower and dryer gauges return with their next touch or tick.
    if (!show) {
        toggleShowerProgressBar(false);
        toggleDryerProgressBar(false);
        toggleToothbrushProgressBar(false);
        toggleAutoToothbrushProgressBar(false);
        return;
    }
    for (const auto& button : {btnHaridryer_, btnShower_, btnToothbrush_}) {
        if (button)
            fixButtonHighlights(button);
    }
    updateCareLights();
    updateToothpasteCountStatus();
}

// Clears a pressed look left over from a touch. The button must not be null; the caller tests it.
void MirrowViewController::fixButtonHighlights(const std::shared_ptr<platform::Button>& button) {
    button->setAdjustsImageWhenHighlighted(true);
    button->setHighlighted(false);
    button->setSelected(false);
}

void MirrowViewController::updateCareLights() {
    auto status = getTuftinCharacterStatus();
    const bool unlocked = allPuzzlesUnlocked();
    // A light means "done in this round" and goes out for good once all puzzles are unlocked. The
    // arguments below are worked out before the lambda runs, so each needs its own null test of
    // the status.
    auto lit = [&](bool done) { return status && done && !unlocked; };
    if (btnToothbrush_)
        btnToothbrush_->setLightOn(lit(status && status->didTuftinWashTeeth()));
    if (btnHaridryer_)
        btnHaridryer_->setLightOn(lit(status && status->didTuftinDriedHair()));
    if (btnShower_)
        btnShower_->setLightOn(lit(status && status->didTuftinShower()));
    if (btnToiletScene_)
        btnToiletScene_->setLightOn(lit(status && status->didTuftinUnrollPaper()));
    if (btnGallery_ && status) {
        // Each finished task opens one piece, so teeth and shower done give 2 of 4. With all
        // puzzles unlocked the button shows none.
        const unsigned done = unsigned(status->didTuftinWashTeeth()) +
                              unsigned(status->didTuftinDriedHair()) + unsigned(status->didTuftinShower()) +
                              unsigned(status->didTuftinUnrollPaper());
        btnGallery_->setOpenedPuzzles(unlocked ? 0 : done);
    }
}

void MirrowViewController::updateToothpasteCountStatus() {
    auto status = getTuftinCharacterStatus();
    if (!status)
        return;
    const std::string count = platform::format("%d", status->toothpasteCount());
    const bool childMode = isChildModeActive();
    const bool unlimited = status->hasInfinityPack();
    // At most one bubble is visible. The count normally sits on the store button; in child mode
    // that button is hidden, so the toothbrush carries the count instead. An infinity pack hides
    // both.
    if (btnPurchaseStatusView_) {
        btnPurchaseStatusView_->updateStatus(count);
        btnPurchaseStatusView_->setHidden(childMode || unlimited);
    }
    if (btnToothBrushStatusView_) {
        btnToothBrushStatusView_->updateStatus(count);
        btnToothBrushStatusView_->setHidden(!childMode || unlimited);
    }
}

// The stopwatch takes the place under whatever is above it at the right edge, so this must run
// again when the grid button, the upgrade packet or the record button changes.
void MirrowViewController::repositionBtnToothBrushTimer() {
    if (!btnToothBrushTimer_)
        return;
    const bool tablet = isTablet();
    double y;
    if (isGridButtonHidden())
        y = recordVideoButton_ ? std::trunc(recordVideoButton_->frame().origin.y) : 0;
    else if (isUpgradePacketActive())
        y = tablet ? 115 : 67;
    else
        y = tablet ? 240 : 120;
    Rect frame = btnToothBrushTimer_->frame();
    frame.origin = {view()->bounds().size.width - frame.size.width, y};
    btnToothBrushTimer_->setFrame(frame);
}

void MirrowViewController::showGridButton(bool show) {
    // The base class goes first, because the new place depends on whether the grid button is
    // hidden.
    VessioViewController::showGridButton(show);
    repositionBtnToothBrushTimer();
}
