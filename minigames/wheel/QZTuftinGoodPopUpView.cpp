/*
 * Builds the winning popup from pictures and a message label, parks it below its resting place and
 * lifts it there by changing its transform alone. The factory sets the delegate, builds the
 * children, lowers the centre, plays the sound and starts leg 0. From then on the completion of
 * one leg starts the next through runLeg, and running past the end of the table leads to the
 * delegate call.
 */
#include "minigames/wheel/QZTuftinGoodPopUpView.h"

#include "minigames/wheel/QZTuftinPopUpParts.h"
#include "shell/widgets/QZLabel.h"

#include "platform/core/Format.h"
#include "platform/ui/views/ImageView.h"

#include <array>

namespace {

// Must equal the size of the last leg's translation (500, tablet 800); otherwise the popup would
// come to rest away from its frame.
double riseHeight(bool tablet) { return tablet ? 800 : 500; }

// One step of the bounce, in seconds and points. The y values are absolute translations from the
// lowered centre, not increments: on a phone -550 is 50 above rest, -470 is 30 below, -515 is 15
// above, -495 is 5 below and -500 is rest.
struct Leg {
    double delay;
    double duration;
    bool easeOut;
    double phoneY;
    double tabletY;
};
// Up past the resting place, then back and forth onto it; the last leg ends exactly there.
constexpr std::array<Leg, 5> kLegs{{{0.2, 0.5, true, -550, -850},
                                    {0, 0.2, false, -470, -770},
                                    {0, 0.15, false, -515, -815},
                                    {0, 0.1, false, -495, -795},
                                    {0, 0.07, false, -500, -800}}};

} // namespace

struct QZTuftinGoodPopUpView::Private {};

QZTuftinGoodPopUpView::QZTuftinGoodPopUpView(const Private&, const platform::Rect& frame)
    : View(frame), tablet_(wheel_popup::isTablet()) {}

std::shared_ptr<QZTuftinGoodPopUpView>
QZTuftinGoodPopUpView::initWithFrame(const platform::Rect& frame, const std::string& msg, bool showToothpaste,
                                     int number, std::weak_ptr<QZTuftinPopUpViewDelegate> delegate) {
    auto popup = std::make_shared<QZTuftinGoodPopUpView>(Private{}, frame);
    popup->delegate_ = std::move(delegate);
    popup->build(msg, showToothpaste, number);
    popup->setCenter(popup->center() + platform::Point{0, riseHeight(popup->tablet_)});
    wheel_popup::playSound("wheel_good");
    // Uses shared_from_this, so the first leg starts here, once a shared pointer owns the popup,
    // and not in the constructor.
    popup->moveGoodViewWithDuration(static_cast<float>(kLegs[0].duration), static_cast<float>(kLegs[0].delay));
    return popup;
}

void QZTuftinGoodPopUpView::build(const std::string& msg, bool showToothpaste, int number) {
    const platform::Point middle = bounds().center();
    picture_ = wheel_popup::pictureAt(tablet_ ? "good_popup_ipad.png" : "good_popup.png", middle);
    addSubview(picture_);
    const platform::Rect pictureFrame = picture_->frame();

    if (showToothpaste) {
        const double row = middle.y + (tablet_ ? 130 : 60);
        // The eight digits are stacked on one point, each tagged with its own value so that
        // getNumberByValue can find it.
        for (int digit = 1; digit <= 8; ++digit) {
            auto view = wheel_popup::pictureAt(platform::format(tablet_ ? "num_%i_ipad.png" : "num_%i.png", digit),
                                               {middle.x - (tablet_ ? 65 : 33), row});
            view->setTag(digit);
            addSubview(view);
        }
        for (int digit = 1; digit <= 8; ++digit)
            if (auto view = getNumberByValue(digit))
                view->setHidden(true);
        // A number outside 1 to 8 matches no digit picture, so the eight stay hidden while the
        // plus and the toothpaste still appear.
        if (auto shown = getNumberByValue(number))
            shown->setHidden(false);
        plus_ = wheel_popup::pictureAt(tablet_ ? "tuftin_plus_ipad.png" : "tuftin_plus.png",
                                       {middle.x - (tablet_ ? 145 : 75), row});
        addSubview(plus_);
        toothpaste_ = wheel_popup::pictureAt(tablet_ ? "toothpaste_icon_ipad.png" : "toothpaste_icon.png",
                                             {middle.x + (tablet_ ? 50 : 25), row});
        addSubview(toothpaste_);
    }

    // The text area is measured from the picture's top left corner and so follows it: on a phone a
    // corner at (10, 20) puts the text at (36, 129).
    const platform::Rect frame =
        tablet_ ? platform::Rect::make(pictureFrame.origin.x + 60, pictureFrame.origin.y + 220, 449, 140)
                : platform::Rect::make(pictureFrame.origin.x + 26, pictureFrame.origin.y + 109, 227, 65);
    popupText_ = wheel_popup::messageLabel(msg, {frame, platform::Color::black(), platform::Color::white(),
                                                 tablet_ ? 75.0 : 25.0, tablet_ ? 75.0 : 27.0});
    addSubview(popupText_);
}

std::shared_ptr<platform::View> QZTuftinGoodPopUpView::getNumberByValue(int value) const {
    std::shared_ptr<platform::View> found;
    for (const auto& view : subviews())
        if (view->tag() == value)
            found = view;
    return found;
}

void QZTuftinGoodPopUpView::moveGoodViewWithDuration(float duration, float delay) {
    std::weak_ptr<Object> weak = shared_from_this();
    const double y = tablet_ ? kLegs[0].tabletY : kLegs[0].phoneY;
    platform::View::animate(
        duration, delay, kAnimationCurveEaseOut,
        [this, y] { setTransform(platform::AffineTransform::translation(0, y)); },
        [weak](bool) {
            // The popup may be gone before the leg ends; the chain then stops without a call to
            // the delegate. The finished flag is ignored, so it does not decide whether the next
            // leg runs.
            if (auto self = weak.lock())
                static_cast<QZTuftinGoodPopUpView&>(*self).runLeg(1);
        });
}

// Plays legs 1 to 4; leg 0 comes from moveGoodViewWithDuration, and index 5 means the table is
// done.
void QZTuftinGoodPopUpView::runLeg(std::size_t leg) {
    if (leg >= kLegs.size()) {
        if (auto delegate = delegate_.lock())
            delegate->animationPopupFinished();
        return;
    }
    const double y = tablet_ ? kLegs[leg].tabletY : kLegs[leg].phoneY;
    std::weak_ptr<Object> weak = shared_from_this();
    platform::View::animate(
        kLegs[leg].duration, kLegs[leg].delay, [this, y] { setTransform(platform::AffineTransform::translation(0, y)); },
        [weak, leg](bool) {
            if (auto self = weak.lock())
                static_cast<QZTuftinGoodPopUpView&>(*self).runLeg(leg + 1);
        });
}
