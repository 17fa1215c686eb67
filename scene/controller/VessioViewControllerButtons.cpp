// The scene's buttons around the character: their layout for phone and tablet, plain and after
// the no-ads upgrade, the grid button, showing and hiding all controls, and the update banner.

#include "scene/controller/VessioViewController.h"

#include "marketing/gridui/QZAppsGridUtils.h"
#include "marketing/gridui/QZHTMLAppsGridViewController.h"
#include "marketing/news/QZUpdateAppBanner.h"
#include "scene/detail/ControlsSupport.h"
#include "shell/foundation/ImageExtras.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/Screen.h"

#include <cmath>

using scene::detail::byDevice;
using scene::detail::isTablet;

namespace {

double screenWidth() {
    return platform::Screen::mainScreen().bounds().size.width;
}

} // namespace

// Lays out the record and info buttons first, then hangs the countdown label and plate on the
// record button's new frame. It is safe to call repeatedly: the label and plate are made on the
// first call with a record button and merely moved afterwards. Other methods call it whenever
// child mode, the upgrade or the grid button's visibility may have changed.
void VessioViewController::positionRecordAndAboutButton() {
    const bool upgraded = isUpgradePacketActive();
    createMediaView();
    if (aboutButton_)
        aboutButton_->setExclusiveTouch(true);
    if (recordVideoButton_)
        recordVideoButton_->setExclusiveTouch(true);

    // Must come before the frame is read below, since the countdown views take their position from
    // the button's new place.
    positionAboutAndRecordButtonUpgradeActive(upgraded, isChildModeActive());
    // The media preview follows the info button, so both are shown or hidden together.
    if (aboutButton_)
        showBtnMediaPreview(!aboutButton_->isHidden());

    if (!recordVideoButton_)
        return;
    const bool tablet = isTablet();
    const auto button = recordVideoButton_->frame();
    const double x = button.origin.x, y = button.origin.y, w = button.size.width, h = button.size.height;
    // On a phone without the upgrade the button covers y 50 to 110. The label then starts at 51
    // with height 125, which puts its middle at 113.5.
    if (!countDownLabel_) {
        countDownLabel_ = platform::Label::create();
        countDownLabel_->setFont(platform::Font::boldSystemFont(20));
        countDownLabel_->setTextColor(platform::Color::rgba(138 / 255.0, 1 / 255.0, 1 / 255.0, 1));
        countDownLabel_->setShadowColor(platform::Color::white());
        countDownLabel_->setShadowOffset({1, 1});
        countDownLabel_->setTextAlignment(platform::TextAlignment::center);
        countDownLabel_->setBackgroundColor(platform::Color::clear());
    }
    // Its centred text falls just below the button, on the shown plate.
    countDownLabel_->setFrame(tablet ? platform::Rect::make(x, y, w, 250)
                                     : platform::Rect::make(x, y + 1, w, 125));
    if (!countDownPlate_)
        countDownPlate_ = platform::ImageView::createWithImage(
            imageNamed(byDevice("record_tray_ipad.png", "record_tray.png")));
    const auto image = countDownPlate_->image();
    // A missing image gives a plate of zero size instead of a null access.
    const double plateWidth = image ? image->size().width : 0;
    const double plateHeight = image ? image->size().height : 0;
    countDownPlate_->setFrame({x, y - (tablet ? 10 : 5), plateWidth, plateHeight});
    // Two resting heights for the plate, cut to whole points. On a phone with y = 50 and h = 60,
    // the hidden one is 50 - 12 = 38 and the shown one is 50 + 60 + 20 = 130 less the plate's
    // height.
    resetCountDownPosHide_ = int(y - (tablet ? 25 : 12));
    resetCountDownPosShow_ = int(y + h - plateHeight + (tablet ? 25 : 20));
    countDownPlate_->setHidden(true);
    auto root = view();
    // The plate and label can be stacked against the button only when it is a direct child of the
    // root view. From back to front the order becomes plate, label, button, so the plate can slide
    // out from behind the button.
    if (recordVideoButton_->superview() == root) {
        root->insertSubviewBelow(countDownPlate_, recordVideoButton_);
        root->insertSubviewAbove(countDownLabel_, countDownPlate_);
    }
}

// Computes both frames from the device, the upgrade and the grid button's visibility. Without the
// upgrade the buttons sit lower, at y 95 on a tablet and 50 on a phone; with it they move to the
// top edge.
void VessioViewController::positionAboutAndRecordButtonUpgradeActive(bool upgradeActive,
                                                                     bool childModeActive) {
    const bool tablet = isTablet();
    const double width = screenWidth();
    if (recordVideoButton_) {
        const double side = tablet ? 120 : 60;
        const double y = upgradeActive ? 0 : (tablet ? 95 : 50);
        recordVideoButton_->setFrame({0, y, side, side});
    }
    if (!aboutButton_)
        return;
    // The info button takes the grid button's place when that one is hidden.
    const bool takeGridPlace =
        isGridButtonHidden(childModeActive) && canPlaceInfoButtonOnGridButtonsPlaceIfGridButtonHidden();
    // The shift centres the info button on the grid button's column. On a phone its left edge goes
    // from width - 100 to width - 50, so with a side of 40 its middle is at width - 30, the same
    // as that of the 60-point grid button.
    const double dx = takeGridPlace ? (tablet ? 110 : 50) : 0;
    const double dy = takeGridPlace ? (tablet ? -110 : -60) : 0;
    const double side = tablet ? 80 : 40;
    // In this stacked layout the info button already sits in the right-hand column, so taking the
    // grid button's place means moving up by dy. The side-by-side layouts below move right by dx
    // instead.
    if (!upgradeActive && areMediaAndInfoButtonBelowRecAndGridButton())
        aboutButton_->setFrame(tablet ? platform::Rect::make(width - 80, 240 + dy, side, side)
                                      : platform::Rect::make(278, 130 + dy, side, side));
    else if (tablet)
        aboutButton_->setFrame({width - 210 + dx, upgradeActive ? 23.0 : 118.0, side, side});
    else
        aboutButton_->setFrame({width - 100 + dx, upgradeActive ? 12.0 : 62.0, side, side});
}

// Creates the grid button if needed, gives it its current image and leaves placing and revealing
// to showGridButton. It can run again whenever the grid delivers a new icon.
void VessioViewController::setGridButton() {
    if (myAnimatedView_)
        positionRecordAndAboutButton();
    if (!btnGrid_ && isViewLoaded()) {
        // Made here in place of the interface file's outlet; the grid screen's opening is the
        // grid's business.
        btnGrid_ = platform::Button::create(platform::ButtonType::custom);
        // Starts hidden because it has no image yet; showGridButton reveals it once a background
        // image is set.
        btnGrid_->setHidden(true);
        view()->addSubview(btnGrid_);
    }
    if (!btnGrid_)
        return;
    if (isChildModeActive() && QZAppsGridUtils::shouldHideGridButtonIfChildMode()) {
        btnGrid_->setHidden(true);
        return;
    }
    QZAppsGridUtils::setGridButtonStyle(btnGrid_, QZAppsGridUtils::getGridButtonImage());
    if (basicControlsHidden_)
        btnGrid_->setHidden(true);
    showGridButton();
}

// Places the grid button and reveals it if asked. Passing false does not hide a visible button; it
// only skips the revealing.
void VessioViewController::showGridButton(bool show) {
    if (!btnGrid_)
        return;
    // Child mode without an HTML grid, or a scene with no animated view yet, leaves nothing for
    // the button to open or stand beside.
    if ((isChildModeActive() && !QZHTMLAppsGridViewController::canShowHTMLGrid()) || !myAnimatedView_) {
        btnGrid_->setHidden(true);
        return;
    }
    const bool tablet = isTablet();
    const double side = tablet ? 120 : 60;
    const double y = isUpgradePacketActive() ? 0 : (tablet ? 95 : 50);
    btnGrid_->setFrame({screenWidth() - side, y, side, side});
    if (btnGrid_->backgroundImageForState(platform::ControlState::normal) && show)
        btnGrid_->setHidden(false);
    // Runs last because the info button's place depends on whether the grid button has just become
    // visible.
    positionRecordAndAboutButton();
}

bool VessioViewController::isGridButtonHidden() {
    return isGridButtonHidden(isChildModeActive());
}

// Counts a missing button as hidden, and in child mode without an HTML grid answers true whatever
// the button's own state.
bool VessioViewController::isGridButtonHidden(bool childMode) {
    if (childMode && !QZHTMLAppsGridViewController::canShowHTMLGrid())
        return true;
    return !btnGrid_ || btnGrid_->isHidden();
}

void VessioViewController::toggleControls(bool show) {
    auto keepAlive = self();
    // Set before the calls below, because setGridButton reads it.
    basicControlsHidden_ = !show;
    if (!show) {
        if (countDownPlate_)
            countDownPlate_->setHidden(true);
        resetCountDown();
    }
    showBtnMediaPreview(show);
    toggleCharacterControls(show);
    if (aboutButton_)
        aboutButton_->setHidden(!show);
    if (show) {
        setGridButton();
        showGridButton();
        showUpdateBanner();
    } else if (btnGrid_) {
        btnGrid_->setHidden(true);
    }
}

// Adds the record button to what toggleControls handles; in child mode it stays hidden even when
// the rest is shown. The layout comes last, since it depends on which buttons ended up hidden.
void VessioViewController::toggleAllControls(bool show) {
    if (recordVideoButton_)
        recordVideoButton_->setHidden(!show || isChildModeActive());
    toggleControls(show);
    positionRecordAndAboutButton();
}

// Applies the current visibility again, so that a changed child mode takes effect without changing
// whether the controls are shown.
void VessioViewController::updateControls() {
    toggleAllControls(!basicControlsHidden_);
}

bool VessioViewController::upgradeUserInterface() {
    auto keepAlive = self();
    initAds();
    removePremiumAds();
    positionRecordAndAboutButton();
    setGridButton();
    showGridButton();
    // Lays the controls out anew and leaves them as they were.
    const bool hidden = basicControlsHidden_;
    // The flag is copied first because each toggle overwrites it. With controls shown, hidden is
    // false: the first call hides everything and the second shows it again. With controls hidden
    // the order is reversed.
    toggleAllControls(hidden);
    toggleAllControls(!hidden);
    return true;
}

void VessioViewController::showUpdateBanner() {
    if (isShowingMicPopup_)
        return;
    // Leaves room for the banner ad at the top: 100 points on a tablet, 50 on a phone, none
    // without an ad.
    const double topOffset = hasBannerAd() ? (isTablet() ? 100 : 50) : 0;
    QZUpdateAppBanner::showUpdateBannerOnView(view(), false, topOffset, kUpdateBannerDelay);
}

void VessioViewController::closeUpdateBanner() {
    QZUpdateAppBanner::removeUpdateBanner();
}
