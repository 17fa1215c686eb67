/*
 * Builds the unlock question as a stack of views: a full-frame decline button at the back, the
 * popup picture centred over it, and the two answers and the question inside the picture. Measures
 * come from one of two tables, chosen by device. Each button's action ends in a press handler,
 * which sends the close and then the result; one flag per report keeps either from going out
 * twice. The popup must be owned by a shared pointer before its views are built, since building
 * calls shared_from_this.
 */
#include "minigames/puzzles/QZPuzzleUnlockPopup.h"

#include "minigames/puzzles/QZPuzzleUnlockPopupDelegate.h"
#include "shell/foundation/ImageExtras.h"
#include "shell/widgets/QZLabel.h"
#include "shell/QZViewController.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <cmath>

namespace {

// rowOffset runs from the picture's bottom edge up to the top of the answer row, and gap is half
// the space between the two answers. The question's top is derived from the same values, as
// rowOffset less buttonHeight.
struct PopupLayout {
    double buttonWidth, buttonHeight, gap, rowOffset, cornerRadius, titleFont, labelHeight, questionFont;
    platform::Size shadowOffset;
};

constexpr PopupLayout kPhone{83, 35, 10, 69, 8, 18, 97, 20, {1, 1}};
constexpr PopupLayout kTablet{177, 75, 21, 138, 17, 40, 194, 45, {2, 2}};

const PopupLayout& layout() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad ? kTablet
                                                                                                       : kPhone;
}

// The tablet's picture is its own, at its pixels' size on any tablet: the device-family lookup
// gives a tablet without a retina screen the phone's double-size picture at half its pixels, too
// small for the tablet's answers and question, which would lie over each other and past it.
std::shared_ptr<platform::Image> popupPicture() {
    constexpr const char* kPicture = "puzzle_unlock_popup.png";
    if (platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad)
        if (auto own = imageNamed("puzzle_unlock_popup_ipad.png"))
            return own;
    // Reached on a phone, and on a tablet whose own picture can't be loaded.
    return universalImageNamed(kPicture);
}

// Cuts fractions off so that frames land on whole points: in a picture 301 wide, a phone's YES
// would start at 150.5 + 10 = 160.5 and is put at 160.
platform::Rect whole(double x, double y, double w, double h) {
    return platform::Rect::make(std::trunc(x), std::trunc(y), std::trunc(w), std::trunc(h));
}

// The English title is also the key for looking up the localized one. Exclusive touch keeps two
// answers from being pressed at the same time with two fingers.
std::shared_ptr<platform::Button> answerButton(const std::string& title, platform::Color colour, const platform::Rect& frame,
                                               const PopupLayout& l) {
    auto button = platform::Button::create(platform::ButtonType::custom, frame);
    button->setExclusiveTouch(true);
    button->setTitle(platform::Bundle::main().localizedString(title), platform::ControlState::normal);
    button->setTitleColor(platform::Color::white(), platform::ControlState::normal);
    button->titleLabel()->setFont(platform::Font::boldSystemFont(l.titleFont));
    button->setBackgroundColor(colour);
    button->setCornerRadius(l.cornerRadius);
    button->setClipsToBounds(true);
    return button;
}

} // namespace

std::shared_ptr<QZPuzzleUnlockPopup> QZPuzzleUnlockPopup::initWithDelegate(const std::shared_ptr<QZViewController>& delegate,
                                                                           const std::string& analyticsId) {
    return makePopup<QZPuzzleUnlockPopup>(delegate, analyticsId);
}

void QZPuzzleUnlockPopup::loadViewWithFrame(const platform::Rect& frame) {
    const PopupLayout& l = layout();
    // The same rectangle places the popup in its parent and the decline button inside the popup,
    // so the button covers the popup exactly only when the origin is 0, 0, as the unlock helper
    // passes it.
    setFrame(frame);
    // The popup owns the buttons and they own their actions, so a strong pointer in an action
    // would close a cycle and the popup would never be freed.
    std::weak_ptr<QZPuzzleUnlockPopup> weak = std::static_pointer_cast<QZPuzzleUnlockPopup>(shared_from_this());

    // A tap beside the popup picture declines.
    declineButton_ = platform::Button::create(platform::ButtonType::custom, frame);
    declineButton_->setExclusiveTouch(true);
    declineButton_->addAction(platform::ControlEvent::touchUpInside, [weak] {
        if (auto self = weak.lock())
            self->onNoPress();
    });
    // Added first so that it lies beneath the picture; added later, it would cover the answers and
    // take their taps.
    addSubview(declineButton_);

    pictureView_ = platform::ImageView::createWithImage(popupPicture());
    pictureView_->setCenter(platform::Point{frame.size.width / 2, frame.size.height / 2});
    // Taps on the picture stay on it.
    pictureView_->setUserInteractionEnabled(true);
    addSubview(pictureView_);
    // The answers and the question use the picture's own coordinates. In a phone picture of 300 by
    // 200, NO spans x 57 to 140 and YES 160 to 243, both with their top at 200 - 69 = 131.
    const double w = pictureView_->bounds().size.width;
    const double h = pictureView_->bounds().size.height;

    yesButton_ = answerButton("YES", platform::Color::rgba(0, 0.375, 0.51953125),
                              whole(w / 2 + l.gap, h - l.rowOffset, l.buttonWidth, l.buttonHeight), l);
    yesButton_->addAction(platform::ControlEvent::touchUpInside, [weak] {
        if (auto self = weak.lock())
            self->onYesPress();
    });
    pictureView_->addSubview(yesButton_);
    noButton_ = answerButton("NO", platform::Color::rgba(0.34375, 0.37890625, 0.39453125),
                             whole(w / 2 - l.buttonWidth - l.gap, h - l.rowOffset, l.buttonWidth, l.buttonHeight), l);
    noButton_->addAction(platform::ControlEvent::touchUpInside, [weak] {
        if (auto self = weak.lock())
            self->onNoPress();
    });
    pictureView_->addSubview(noButton_);

    // Reaches from the left edge of NO to the right edge of YES: 2 * 10 + 2 * 83 = 186 on a phone,
    // where the question's top is at 69 - 35 = 34.
    const double labelWidth = 2 * l.gap + 2 * l.buttonWidth;
    questionLabel_ = QZLabel::create(whole((w - labelWidth) / 2, l.rowOffset - l.buttonHeight, labelWidth, l.labelHeight));
    questionLabel_->setBackgroundColor(platform::Color::clear());
    questionLabel_->setTextColor(platform::Color::rgba(0, 0.140625, 0.21875));
    questionLabel_->setShadowColor(platform::Color::white());
    questionLabel_->setShadowOffset(l.shadowOffset);
    questionLabel_->setTextAlignment(platform::TextAlignment::center);
    questionLabel_->setNumberOfLines(0);
    questionLabel_->setLineBreakMode(platform::LineBreakMode::wordWrap);
    questionLabel_->setFont(platform::Font::boldSystemFont(l.questionFont));
    // A virtual call made once, here: a subclass must hold everything its text depends on before
    // the views are built.
    questionLabel_->setText(createText());
    // Comes after the frame, font and text are set, because the fit depends on all three.
    questionLabel_->adjustFontSizeToFit();
    pictureView_->addSubview(questionLabel_);
}

std::string QZPuzzleUnlockPopup::createText() {
    return kQuestion;
}

// Null when the screen is gone or doesn't adopt the delegate interface; a report then still sets
// its flag but reaches nobody.
std::shared_ptr<QZPuzzleUnlockPopupDelegate> QZPuzzleUnlockPopup::popupDelegate() const {
    return std::dynamic_pointer_cast<QZPuzzleUnlockPopupDelegate>(delegate_.lock());
}

void QZPuzzleUnlockPopup::reportClosed() {
    auto self = std::static_pointer_cast<QZPuzzleUnlockPopup>(shared_from_this());
    if (closed_)
        return;
    // Set before the delegate is called, so an answer triggered from inside that call already
    // finds the popup finished.
    closed_ = true;
    if (auto delegate = popupDelegate())
        delegate->onUnlockPuzzlePopupClose(self);
}

// Has its own flag instead of asking isFinished, which is already true once the close has gone out
// and would block every result that follows it.
void QZPuzzleUnlockPopup::reportResult(unsigned result) {
    auto self = std::static_pointer_cast<QZPuzzleUnlockPopup>(shared_from_this());
    if (reported_)
        return;
    reported_ = true;
    if (auto delegate = popupDelegate())
        delegate->didUnlockPuzzlePopup(self, result);
}

void QZPuzzleUnlockPopup::onNoPress() {
    // Kept alive through both calls: the delegate drops its reference on the close.
    auto self = shared_from_this();
    // A second tap, or NO after YES, ends here, since the first answer has set closed_.
    if (isFinished())
        return;
    reportClosed();
    reportResult(kResultDeclined);
}

// Only reports the acceptance and takes no payment; a subclass that charges has to do so before
// calling this.
void QZPuzzleUnlockPopup::onYesPress() {
    auto self = shared_from_this();
    if (isFinished())
        return;
    reportClosed();
    reportResult(kResultUnlocked);
}
