// The kitten's layout: the phone's "MirrowViewController" and the tablet's
// "MirrowViewControllerIpad", built in code, with the touch zones where the art draws the kitten,
// the care buttons in a row along the bottom edge, and the wiring of the care controls.

#include "character/MirrowViewController.h"

#include "character/QZButtonWithLight.h"
#include "character/TuftinCharacterStatus.h"
#include "minigames/puzzles/QZPuzzleButton.h"
#include "minigames/QZPuzzleManager.h"
#include "scene/voice/SpeakHereController.h"
#include "shell/foundation/ImageExtras.h"

#include "platform/device/DeviceProfile.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageName.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <algorithm>

using platform::Rect;

namespace {

bool isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

// The phone's picture, or its "_ipad" form on tablets.
std::shared_ptr<platform::Image> familyImage(std::string_view name) {
    return imageNamed(platform::familyImageName(name, isTablet(), "_ipad"));
}

platform::Size screenSize() {
    return platform::Screen::mainScreen().bounds().size;
}

// Zone frames on the 480-point phone, where the art sits 32 points higher than on the 568-point
// one; the tablet's art is twice as large and 64 points further right and down.
struct ZoneFrames {
    Rect head, body, shower, leftFoot, rightFoot, dryer, toothbrush;
};

constexpr ZoneFrames kPhoneZones{
    {{59, 121}, {180, 153}}, {{85, 274}, {146, 146}},  {{109, 0}, {98, 89}},    {{40, 336}, {74, 83}},
    {{194, 336}, {67, 83}},  {{196, 256}, {108, 166}}, {{59, 109}, {245, 274}},
};

constexpr ZoneFrames kTallPhoneZones{
    {{48, 170}, {200, 170}}, {{77, 340}, {162, 162}},  {{103, 0}, {109, 134}},  {{27, 408}, {82, 92}},
    {{198, 408}, {74, 92}},  {{200, 320}, {120, 184}}, {{48, 156}, {272, 304}},
};

Rect onTablet(const Rect& phone) {
    return Rect::make(phone.origin.x * 2 + 64, phone.origin.y * 2 + 64, phone.size.width * 2,
                      phone.size.height * 2);
}

// The 480-point phone's shower zone starts below the 50-point banner, which takes the touches
// above it: the zone's centre stays within reach.
constexpr double kBannerHeight = 50;

ZoneFrames layoutZones() {
    if (!isTablet()) {
        ZoneFrames zones = kPhoneZones;
        const double cut = std::max(0.0, kBannerHeight - zones.shower.origin.y);
        zones.shower.origin.y += cut;
        zones.shower.size.height -= cut;
        return zones;
    }
    const ZoneFrames& p = kPhoneZones;
    return {onTablet(p.head),      onTablet(p.body),  onTablet(p.shower),    onTablet(p.leftFoot),
            onTablet(p.rightFoot), onTablet(p.dryer), onTablet(p.toothbrush)};
}

// A zone is a transparent button that only lends its frame, unless it has actions.
std::shared_ptr<platform::Button> makeZone(const std::shared_ptr<platform::View>& root, bool interactive) {
    auto zone = platform::Button::create(platform::ButtonType::custom);
    zone->setUserInteractionEnabled(interactive);
    root->addSubview(zone);
    return zone;
}

std::shared_ptr<QZButtonWithLight> makeLightButton(const std::shared_ptr<platform::View>& root,
                                                   const Rect& frame) {
    auto button = std::make_shared<QZButtonWithLight>();
    button->setFrame(frame);
    root->addSubview(button);
    return button;
}

} // namespace

void MirrowViewController::loadView() {
    const Rect bounds{{0, 0}, screenSize()};
    auto root = platform::View::create(bounds);
    setView(root);
    backgroundImage_ = platform::ImageView::create(bounds);
    root->addSubview(backgroundImage_);
    lblStatus_ = platform::Label::create(Rect::make(0, 0, 200, 20));
    root->addSubview(lblStatus_);
    btnGrid_ = platform::Button::create(platform::ButtonType::custom);
    btnGrid_->setHidden(true);
    std::weak_ptr<MirrowViewController> weak = kitten();
    btnGrid_->addAction(platform::ControlEvent::touchUpInside, [weak] {
        if (auto scene = weak.lock())
            scene->showGrid();
    });
    root->addSubview(btnGrid_);
    // Placeholders: the base scene replaces both with its own buttons when it builds the scene.
    recordVideoButton_ = platform::Button::create(platform::ButtonType::custom);
    aboutButton_ = platform::Button::create(platform::ButtonType::custom);
    buildLayout();
}

void MirrowViewController::buildLayout() {
    auto root = view();
    const bool tablet = isTablet();
    const double width = screenSize().width;

    btnHead_ = makeZone(root, false);
    btnBody_ = makeLightButton(root, {});
    btnBody_->setUserInteractionEnabled(false);
    btnLeftFoot_ = makeZone(root, false);
    btnRightFoot_ = makeZone(root, false);
    btnShowerZone_ = makeZone(root, true);
    btnHairdryerZone_ = makeZone(root, true);
    btnHairdryerZone_->setEnabled(false);
    toothburshZone_ = platform::View::create();
    toothburshZone_->setUserInteractionEnabled(false);
    root->addSubview(toothburshZone_);
    placeTouchZones();

    // The care buttons stand in a row along the bottom edge, right of the puzzle button and below
    // the kitten's feet: the work gauges show at the left edge, and a button under a gauge would be
    // hidden while its care runs.
    // On the tablet the row starts below the hair dryer's zone, which reaches down to 908.
    const double side = tablet ? 112 : 56;
    const double left = tablet ? 136 : 64;
    const double row = tablet ? 912 : 424;
    btnToiletScene_ = makeLightButton(root, Rect::make(left, row, side, side));
    btnShower_ = makeLightButton(root, Rect::make(left + side, row, side, side));
    btnHaridryer_ = makeLightButton(root, Rect::make(left + 2 * side, row, side, side));
    btnToothbrush_ = makeLightButton(root, Rect::make(left + 3 * side, row, side, side));

    // The wheel stands below the stopwatch in the right column; the puzzle in the bottom left
    // corner, clear of the banner, the grid button and the kitten's feet.
    const double corner = tablet ? 120 : 60;
    btnWheelScene_ = makeLightButton(root, Rect::make(width - corner, tablet ? 380 : 180, corner, corner));
    btnWheelScene_->setImage(familyImage("wheel_button.png"), platform::ControlState::normal);
    // Shown by the controls' toggle, and only for a due wheel: not under the first start's popups.
    btnWheelScene_->setHidden(true);
    btnGallery_ = QZPuzzleButton::create();
    btnGallery_->setFrame(Rect::make(0, tablet ? 880 : 420, corner, corner));
    root->addSubview(btnGallery_);
}

void MirrowViewController::placeTouchZones() {
    const ZoneFrames zones = screenSize().height == 568 ? kTallPhoneZones : layoutZones();
    btnHead_->setFrame(zones.head);
    btnBody_->setFrame(zones.body);
    btnShowerZone_->setFrame(zones.shower);
    btnLeftFoot_->setFrame(zones.leftFoot);
    btnRightFoot_->setFrame(zones.rightFoot);
    btnHairdryerZone_->setFrame(zones.dryer);
    toothburshZone_->setFrame(zones.toothbrush);
}

void MirrowViewController::initViews() {
    if (btnGallery_)
        btnGallery_->setPartCount(4);
    const bool built = myAnimatedView() != nullptr;
    VessioViewController::initViews();
    if (!built && myAnimatedView()) {
        btnToothbrush_->setType(0);
        btnHaridryer_->setType(1);
        btnShower_->setType(2);
        btnToiletScene_->setType(3);
        updateCareLights();
        // The scene's first picture offers the wheel only when it is due.
        btnWheelScene_->setHidden(basicControlsHidden() || !isDailyWheelDue());
        wireControls();
        if (audioController_ && audioController_->player()) {
            for (const auto& button : {btnToothbrush_, btnToiletScene_, btnShower_, btnHaridryer_})
                button->setAudioPlayer(audioController_->player().get());
        }
    }
    // A sign-on started from the store's invite comes back to the store.
    auto status = getTuftinCharacterStatus();
    if (status && status->returnToFacebookInvite() && isSingleSignOnStart())
        purchaseToothpaste(false);
}

void MirrowViewController::wireControls() {
    using platform::ControlEvent;
    const ControlEvent up = ControlEvent::touchUpInside | ControlEvent::touchUpOutside |
                            ControlEvent::touchCancel | ControlEvent::touchDragExit;
    std::weak_ptr<MirrowViewController> weak = kitten();
    using Handler = void (MirrowViewController::*)(const std::shared_ptr<platform::Button>&);
    auto wire = [&](const std::shared_ptr<platform::Button>& button, Handler down, Handler lift) {
        std::weak_ptr<platform::Button> sender = button;
        button->addAction(ControlEvent::touchDown, [weak, sender, down] {
            if (auto scene = weak.lock())
                ((*scene).*down)(sender.lock());
        });
        button->addAction(up, [weak, sender, lift] {
            if (auto scene = weak.lock())
                ((*scene).*lift)(sender.lock());
        });
    };
    wire(btnHaridryer_, &MirrowViewController::touchHairdryer, &MirrowViewController::touchUpHairdryer);
    wire(btnHairdryerZone_, &MirrowViewController::touchHairdryer, &MirrowViewController::touchUpHairdryer);
    wire(btnShower_, &MirrowViewController::touchShower, &MirrowViewController::touchUpShower);
    wire(btnShowerZone_, &MirrowViewController::touchShower, &MirrowViewController::touchUpShower);
    btnGallery_->addAction(ControlEvent::touchDown, [weak] {
        if (auto scene = weak.lock())
            scene->touchGallery();
    });
    btnToiletScene_->addAction(ControlEvent::touchDown, [weak] {
        if (auto scene = weak.lock())
            scene->showToiledScene();
    });
    btnWheelScene_->addAction(ControlEvent::touchDown, [weak] {
        if (auto scene = weak.lock())
            scene->touchWheelScene();
    });
    btnToothbrush_->addAction(ControlEvent::touchDown, [weak] {
        if (auto scene = weak.lock())
            scene->touchTuftinToothbrush();
    });
    btnToothbrush_->addAction(up, [weak] {
        if (auto scene = weak.lock())
            scene->touchUpTuftinToothbrush();
    });
}

void MirrowViewController::viewDidUnload() {
    for (auto* button :
         {&btnToiletScene_, &btnShower_, &btnHaridryer_, &btnToothbrush_, &btnBody_, &btnWheelScene_}) {
        if (*button)
            (*button)->removeFromSuperview();
        button->reset();
    }
    if (btnPurchase_)
        btnPurchase_->removeFromSuperview();
    btnPurchase_.reset();
    btnPurchaseStatusView_.reset();
    didMoveButtonsForTallerGraphics_ = false;
    for (auto* zone : {&btnHead_, &btnShowerZone_, &btnLeftFoot_, &btnRightFoot_, &btnHairdryerZone_,
                       &btnToothBrushTimer_}) {
        if (*zone)
            (*zone)->removeFromSuperview();
        zone->reset();
    }
    if (btnGallery_)
        btnGallery_->removeFromSuperview();
    btnGallery_.reset();
    if (toothburshZone_)
        toothburshZone_->removeFromSuperview();
    toothburshZone_.reset();
    VessioViewController::viewDidUnload();
}
