/*
 * Lays out an editor for one message and moves it out of the keyboard's way. updateView fills the
 * parts from a flow, and fillFlowWithData writes the text back. The caption and the text box have
 * two stored frames, an original and a moved one, and the keyboard notifications animate between
 * them while the whole view shifts up. Presses of OK and close go through runAfterKeyboardHides,
 * which acts at once or parks the action until the restoring animation completes, depending on
 * viewMovedByKeyboard_. loadViewWithFrame must come before updating, reading or moving, which use
 * the parts without a null check.
 */
#include "sharing/views/QZSharingEditMessageView.h"

#include "sharing/core/QZSharingFlow.h"
#include "sharing/views/QZSharingButtonFactory.h"
#include "sharing/views/QZSharingLabel.h"

#include "platform/core/Error.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/text/TextView.h"

#include <cmath>

namespace {

constexpr unsigned kActionOk = 2;

// Marked noreturn, so the find methods can end in this call without returning a value.
[[noreturn]] void throwInvalid(const std::string& reason) {
    throw platform::NamedException(platform::NamedException::kInvalidArgument, reason);
}

bool isLinkFacebook(const QZSharingFlow& flow) {
    return flow.shareType() == QZShareType::link && flow.id() == QZSharingFlow::kFacebook;
}

// Floors origin and size separately, so the far edge can shift too: x 10.6 with width 20.6 becomes
// 10 and 20 and ends at 30, although 31.2 floors to 31.
platform::Rect integral(const platform::Rect& r) {
    return platform::Rect::make(std::floor(r.origin.x), std::floor(r.origin.y), std::floor(r.size.width),
                                std::floor(r.size.height));
}

} // namespace

// The observers hold the view only weakly, so it can be destroyed while still registered; this
// removes what viewWillDisappear has not.
QZSharingEditMessageView::~QZSharingEditMessageView() { stopObservingKeyboard(); }

double QZSharingEditMessageView::textSize() { return byIdiom(20, 16); }

std::shared_ptr<QZSharingLabel> QZSharingEditMessageView::makeCaption(const platform::Rect& frame,
                                                                     const std::string& text) {
    auto label = QZSharingLabel::create(frame, textSize());
    label->setTextAlignment(platform::TextAlignment::left);
    label->setText(text);
    return label;
}

void QZSharingEditMessageView::loadViewWithFrame(const platform::Rect& frame) {
    QZSharingCommonView::loadViewWithFrame(frame);
    // On the first load these are null; on a later one the old parts leave before the new ones
    // come. The element type is spelled out because the pointers differ in type and a bare braced
    // list could not deduce one.
    for (const auto& old : std::vector<std::shared_ptr<platform::View>>{backgroundButton_, iconImageView_, messageLabel_,
                                                                         messageBackgroundView_, messageView_, okButton_})
        if (old)
            old->removeFromSuperview();
    std::weak_ptr<QZSharingEditMessageView> weak = sharedAs<QZSharingEditMessageView>();
    const auto panel = backgroundView()->frame();

    // Covers the whole view but is added before the icon, texts and OK button, so it lies under
    // them and gets the touches they don't take. Added later, it would take theirs.
    backgroundButton_ = platform::Button::create(platform::ButtonType::custom, frame);
    // Subviews use this view's own coordinates, hence 0, 0 and not the origin of frame.
    backgroundButton_->setFrame(platform::Rect::make(0, 0, frame.size.width, frame.size.height));
    backgroundButton_->setExclusiveTouch(true);
    backgroundButton_->addAction(platform::ControlEvent::touchUpInside, [weak] {
        if (auto self = weak.lock())
            self->hideKeyboard();
    });
    addSubview(backgroundButton_);

    iconImageView_ = platform::ImageView::create();
    addSubview(iconImageView_);

    auto boxPicture = picture(pictureName("share_textview_background"));
    const auto boxSize = boxPicture ? boxPicture->size() : platform::Size{byIdiom(460, 260), byIdiom(130, 110)};
    // With a view 320 wide, a box 260 wide and a panel top at 0, a 568 phone puts the caption at x
    // 30, y 204, height 20. The text box below then starts at 204 + 20 + 4 = 228.
    originalMessageLabelFrame_ =
        integral(platform::Rect::make((frame.size.width - boxSize.width) / 2, panel.minY() + byDevice(240, 204, 160),
                                      boxSize.width, byIdiom(30, 20)));
    // This text stands only until updateView sets the caption for a flow.
    messageLabel_ = makeCaption(originalMessageLabelFrame_, "[Change me]");
    addSubview(messageLabel_);

    originalMessageViewFrame_ = integral(platform::Rect::make((frame.size.width - boxSize.width) / 2,
                                                              originalMessageLabelFrame_.maxY() + 4, boxSize.width,
                                                              boxSize.height));
    messageBackgroundView_ = platform::ImageView::createWithImage(boxPicture);
    messageBackgroundView_->setFrame(originalMessageViewFrame_);
    addSubview(messageBackgroundView_);

    messageView_ = platform::TextView::create(originalMessageViewFrame_);
    messageView_->setFont(platform::Font::systemFont(textSize()));
    messageView_->setTextColor(platform::Color::grey(0.85));
    messageView_->setBackgroundColor(platform::Color::clear());
    addSubview(messageView_);

    // Positive y points down, so on a 480 phone the caption and box move 30 points down inside the
    // view, for example from 160 to 190, while the view itself goes up. On other devices the moved
    // frames equal the original ones. A derived class may replace both sets after this load.
    const double lift = byDevice(0, 0, 30);
    movedMessageLabelFrame_ = originalMessageLabelFrame_.offsetBy(0, lift);
    movedMessageViewFrame_ = originalMessageViewFrame_.offsetBy(0, lift);

    // The button takes its size from its picture and not from the title, so the frame computed
    // here still fits when updateView changes the title.
    okButton_ = QZSharingButtonFactory::buttonWithText("[Change me]");
    const auto okSize = okButton_->frame().size;
    okButton_->setFrame(integral(platform::Rect::make(panel.midX() - okSize.width / 2,
                                                      panel.minY() + byDevice(525, 420, 376) - okSize.height / 2,
                                                      okSize.width, okSize.height)));
    okButton_->setExclusiveTouch(true);
    okButton_->addAction(platform::ControlEvent::touchUpInside, [weak] {
        if (auto self = weak.lock())
            self->onOkPress();
    });
    addSubview(okButton_);
    // The base class added the close button before these parts, so the background button would
    // otherwise cover it and take its touches.
    if (closeButton())
        bringSubviewToFront(closeButton());
}

// A null flow leaves the view as it is. The find methods are virtual, so a derived class supports
// more flows by overriding them and can leave this sequence alone.
void QZSharingEditMessageView::updateView(const Flow& flow) {
    if (!flow)
        return;
    updateIcon(picture(findIconForFlowId(flow->id())));
    messageLabel_->setText(localized(findMessageLabelStringForFlow(*flow)));
    updateMessage(flow->message().value_or(std::string()));
    okButton_->setTitle(localized(findOkStringForFlow(*flow)), platform::ControlState::normal);
}

void QZSharingEditMessageView::updateIcon(const std::shared_ptr<platform::Image>& image) {
    placeIcon(*iconImageView_, image);
}

std::string QZSharingEditMessageView::findIconForFlowId(const std::string& id) const {
    if (id == QZSharingFlow::kFacebook)
        return pictureName("share_progress_facebook_logo");
    if (id == QZSharingFlow::kYouTube)
        return pictureName("share_progress_youtube_logo");
    if (id == QZSharingFlow::kRenren)
        return pictureName("share_progress_renren_logo");
    throwInvalid("Unknown icon ID: " + id);
}

// Returns the English text, which is also the key that updateView passes to localized; changing
// the wording means changing the localization table too.
std::string QZSharingEditMessageView::findMessageLabelStringForFlow(const QZSharingFlow& flow) const {
    if (isLinkFacebook(flow))
        return "Add your comment:";
    throwInvalid("Unknown message-label for flow: " + flow.description());
}

std::string QZSharingEditMessageView::findOkStringForFlow(const QZSharingFlow& flow) const {
    if (isLinkFacebook(flow))
        return "Post to Facebook";
    throwInvalid("Unknown OK-string for flow: " + flow.description());
}

void QZSharingEditMessageView::updateMessage(const std::string& text) { messageView_->setText(text); }

void QZSharingEditMessageView::fillFlowWithData(const Flow& flow) {
    if (flow)
        flow->setMessage(messageView_->text());
}

void QZSharingEditMessageView::hideKeyboard() { messageView_->resignFirstResponder(); }

// The flag turns true only in the completion, so a press during the slide up counts as one without
// a keyboard and acts at once. The frame changes sit in a virtual method called inside the
// animation, which lets a derived class animate its own parts along with these.
void QZSharingEditMessageView::moveViewForKeyboard(double height, double duration) {
    std::weak_ptr<QZSharingEditMessageView> weak = sharedAs<QZSharingEditMessageView>();
    platform::View::animate(
        duration,
        [weak, height] {
            if (auto self = weak.lock())
                self->moveViewForKeyboardBy(height);
        },
        [weak](bool) {
            if (auto self = weak.lock())
                self->viewMovedByKeyboard_ = true;
        });
}

void QZSharingEditMessageView::restoreViewPositionForKeyboardIn(double duration) {
    std::weak_ptr<QZSharingEditMessageView> weak = sharedAs<QZSharingEditMessageView>();
    platform::View::animate(
        duration,
        [weak] {
            if (auto self = weak.lock())
                self->restoreViewPositionForKeyboard();
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self)
                return;
            // Cleared before the parked action runs, so that a press handled from within the
            // action takes the direct path.
            self->viewMovedByKeyboard_ = false;
            // The action is taken out of the member before it is called, so it may park another
            // one without that being wiped afterwards. The explicit null is needed because a
            // moved-from std::function has an unspecified content.
            if (auto action = std::move(self->afterKeyboardHide_)) {
                self->afterKeyboardHide_ = nullptr;
                action();
            }
        });
}

// Shifts the view just far enough to keep the OK button and a margin above the keyboard. With a
// view 480 high, the button ending at 398 and a margin of 10, bottom is 408 and 72 points are free
// below it; a keyboard of 216 overlaps by 144, so the origin becomes -144. The origin is set and
// not added to, so a second show notification does not pile up shifts. An overlap below 1 leaves
// the view's frame alone.
void QZSharingEditMessageView::moveViewForKeyboardBy(double height) {
    const double bottom = okButton_->frame().maxY() + byIdiom(20, 10);
    const int overlap = static_cast<int>(height - (frame().size.height - bottom));
    if (overlap >= 1) {
        auto moved = frame();
        moved.origin.y = -overlap;
        setFrame(moved);
    }
    // The texts take their moved frames whether or not the view itself had to shift.
    messageLabel_->setFrame(movedMessageLabelFrame_);
    messageBackgroundView_->setFrame(movedMessageViewFrame_);
    messageView_->setFrame(movedMessageViewFrame_);
}

// Goes back to 0, 0 and not to a remembered position, so the view is expected to sit at its
// parent's top left corner.
void QZSharingEditMessageView::restoreViewPositionForKeyboard() {
    auto restored = frame();
    restored.origin = {0, 0};
    setFrame(restored);
    messageLabel_->setFrame(originalMessageLabelFrame_);
    messageBackgroundView_->setFrame(originalMessageViewFrame_);
    messageView_->setFrame(originalMessageViewFrame_);
}

// A notification without bounds counts as height 0: the moved frames still apply, and the view
// shifts only if the button and its margin reach past its bottom edge.
void QZSharingEditMessageView::keyboardWillShow(const platform::Notification& notification) {
    const auto bounds = platform::Keyboard::boundsFromUserInfo(notification.userInfo);
    moveViewForKeyboard(bounds ? bounds->height() : 0, kKeyboardAnimationDuration);
}

void QZSharingEditMessageView::keyboardWillHide(const platform::Notification&) {
    restoreViewPositionForKeyboardIn(kKeyboardAnimationDuration);
}

// Skips buttons that don't exist yet, so it can also run before loadViewWithFrame.
void QZSharingEditMessageView::setButtonsEnabled(bool enabled) {
    for (const auto& button : {backgroundButton_, okButton_, closeButton()})
        if (button)
            button->setEnabled(enabled);
}

void QZSharingEditMessageView::viewWillAppear() {
    QZSharingCommonView::viewWillAppear();
    setButtonsEnabled(true);
}

void QZSharingEditMessageView::viewDidAppear() {
    QZSharingCommonView::viewDidAppear();
    releaseIdleTimer();
    // Drops earlier registrations first; appearing twice in a row would otherwise handle each
    // notification twice.
    stopObservingKeyboard();
    std::weak_ptr<QZSharingEditMessageView> weak = sharedAs<QZSharingEditMessageView>();
    auto& center = platform::NotificationCenter::defaultCenter();
    keyboardObservers_.push_back(center.addObserver(platform::kKeyboardWillShowNotification, nullptr,
                                                    [weak](const platform::Notification& n) {
                                                        if (auto self = weak.lock())
                                                            self->keyboardWillShow(n);
                                                    }));
    keyboardObservers_.push_back(center.addObserver(platform::kKeyboardWillHideNotification, nullptr,
                                                    [weak](const platform::Notification& n) {
                                                        if (auto self = weak.lock())
                                                            self->keyboardWillHide(n);
                                                    }));
}

// A hide notification that arrives after this no longer reaches the view and starts no restoring
// animation.
void QZSharingEditMessageView::viewWillDisappear() {
    stopObservingKeyboard();
    QZSharingCommonView::viewWillDisappear();
}

// Clearing the tokens makes a repeated call harmless, which matters as appearing, disappearing and
// the destructor all come through here.
void QZSharingEditMessageView::stopObservingKeyboard() {
    for (auto token : keyboardObservers_)
        platform::NotificationCenter::defaultCenter().removeObserver(token);
    keyboardObservers_.clear();
}

// With the keyboard up, the press waits for its slide away; nothing else can be pressed meanwhile.
void QZSharingEditMessageView::runAfterKeyboardHides(std::function<void()> action) {
    // The action is stored before hideKeyboard is called, because the hide notification may come
    // during that call and lead to the completion that picks it up. A parked action depends on
    // that notification. In the direct case the action runs first, and hideKeyboard then also ends
    // an input whose slide up is still under way.
    if (viewMovedByKeyboard_) {
        setButtonsEnabled(false);
        afterKeyboardHide_ = std::move(action);
    } else {
        action();
    }
    hideKeyboard();
}

void QZSharingEditMessageView::onOkPress() {
    std::weak_ptr<QZSharingEditMessageView> weak = sharedAs<QZSharingEditMessageView>();
    // The view may store this action in its own member, so a strong pointer would make the view
    // own itself.
    runAfterKeyboardHides([weak] {
        if (auto self = weak.lock())
            self->performOkPress();
    });
}

void QZSharingEditMessageView::performOkPress() { fireAction(kActionOk); }

void QZSharingEditMessageView::onClosePress() {
    std::weak_ptr<QZSharingEditMessageView> weak = sharedAs<QZSharingEditMessageView>();
    runAfterKeyboardHides([weak] {
        if (auto self = weak.lock())
            self->performCancelPress();
    });
}

// The class name is needed: a plain onClosePress() would dispatch to the override above and come
// back here instead of firing the action.
void QZSharingEditMessageView::performCancelPress() { QZSharingCommonView::onClosePress(); }
