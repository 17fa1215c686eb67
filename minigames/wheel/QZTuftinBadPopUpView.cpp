/*
 * Builds the losing popup, raises it above its place and lets an animated transform bring it down.
 * When the slide completes, the delegate is told, if both it and the popup still exist.
 */
#include "minigames/wheel/QZTuftinBadPopUpView.h"

#include "minigames/wheel/QZTuftinPopUpParts.h"
#include "shell/widgets/QZLabel.h"

#include "platform/ui/views/ImageView.h"

#include <cmath>

namespace {

// Used for both the raise and the slide, which must match for the popup to land on its frame.
double dropHeight(bool tablet) { return tablet ? 800 : 500; }

} // namespace

struct QZTuftinBadPopUpView::Private {};

QZTuftinBadPopUpView::QZTuftinBadPopUpView(const Private&, const platform::Rect& frame)
    : View(frame), tablet_(wheel_popup::isTablet()) {}

std::shared_ptr<QZTuftinBadPopUpView> QZTuftinBadPopUpView::initWithFrame(const platform::Rect& frame,
                                                                          const std::string& msg,
                                                                          std::weak_ptr<QZTuftinPopUpViewDelegate> delegate) {
    auto popup = std::make_shared<QZTuftinBadPopUpView>(Private{}, frame);
    popup->delegate_ = std::move(delegate);
    popup->build(msg);
    // The centre stays raised for good; the transform alone makes up the distance.
    popup->setCenter(popup->center() - platform::Point{0, dropHeight(popup->tablet_)});
    wheel_popup::playSound("roulette_loosing");
    // Comes after make_shared because the slide calls shared_from_this(), which needs an owning
    // shared_ptr, so it cannot move into the constructor.
    popup->moveBadViewWithDuration(kSlideDuration, kSlideDelay);
    return popup;
}

void QZTuftinBadPopUpView::build(const std::string& msg) {
    const platform::Point middle = bounds().center();
    picture_ = wheel_popup::pictureAt(tablet_ ? "bad_popup_ipad.png" : "bad_popup.png", middle);
    addSubview(picture_);
    const double top = picture_->frame().origin.y;
    const double width = tablet_ ? 400 : 200, height = tablet_ ? 250 : 130;
    // Truncation keeps the label on whole points: in a width of 375, (375 - 200) / 2 = 87.5
    // becomes 87.
    const platform::Rect frame = platform::Rect::make(std::trunc((bounds().size.width - width) / 2),
                                                      std::trunc(top + (tablet_ ? 245 : 120)), width, height);
    popupText_ = wheel_popup::messageLabel(msg, {frame, platform::Color::white(), platform::Color::black(),
                                                 tablet_ ? 70.0 : 32.0, tablet_ ? 75.0 : 32.0});
    addSubview(popupText_);
}

void QZTuftinBadPopUpView::moveBadViewWithDuration(float duration, float delay) {
    // The completion holds only a weak reference, so a pending slide does not keep the popup
    // alive.
    std::weak_ptr<Object> weak = shared_from_this();
    const double down = dropHeight(tablet_);
    platform::View::animate(
        duration, delay, kAnimationCurveEaseOut,
        [this, down] {
            setTransform(platform::AffineTransform::scaling(1, 1).concat(platform::AffineTransform::translation(0, down)));
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self)
                return;
            // The delegate is looked up at the end, so one replaced or cleared during the slide is
            // respected.
            if (auto delegate = static_cast<QZTuftinBadPopUpView&>(*self).delegate_.lock())
                delegate->animationPopupFinished();
        });
}
