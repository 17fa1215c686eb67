/*
 * Adds a title field to the message editor and checks edits of both texts against the rules of the
 * destination. The view is the delegate of the field and of the text box, so a proposed edit
 * arrives in one of the shouldChange methods and goes on to acceptsEdit, which tests range,
 * characters and length for the flow kept by updateView. A changed title then decides whether OK
 * is enabled. The title has its own original and moved frames, and the base class's message frames
 * are rewritten to lie below it. fillFlowWithData returns both texts to the flow.
 */
#include "sharing/views/QZSharingEditTitleAndMessageView.h"

#include "sharing/core/QZSharingFlow.h"
#include "sharing/flows/QZAbstractVideoSharingFlow.h"
#include "sharing/views/QZSharingLabel.h"

#include "shell/widgets/QZTextField.h"
#include "shell/foundation/StringExtras.h"

#include "platform/core/Utf16.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

#include <cmath>

namespace {

// Both limits count UTF-8 bytes and not characters, as calculateTitleLength does for YouTube.
constexpr std::size_t kYouTubeTitleLimit = 100;
constexpr std::size_t kYouTubeDescriptionLimit = 5000;
// Above this keyboard height a phone 480 has no room for the captions.
constexpr double kTallKeyboard = 220;

bool isYouTube(const QZSharingFlow& flow) { return flow.id() == QZSharingFlow::kYouTube; }

bool isVideoUpload(const QZSharingFlow& flow) {
    const auto id = flow.id();
    return flow.shareType() == QZShareType::video &&
           (id == QZSharingFlow::kFacebook || id == QZSharingFlow::kYouTube || id == QZSharingFlow::kRenren);
}

// UTF-16 writes a character above U+FFFF as a high unit followed by a low one; these two tests
// find an edge that falls between them.
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

} // namespace

void QZSharingEditTitleAndMessageView::loadViewWithFrame(const platform::Rect& frame) {
    QZSharingEditMessageView::loadViewWithFrame(frame);
    for (const auto& old : std::vector<std::shared_ptr<platform::View>>{titleLabel_, titleBackgroundView_, titleField_})
        if (old)
            old->removeFromSuperview();
    auto self = sharedAs<QZSharingEditTitleAndMessageView>();
    // Has to follow the base call, which creates a new text view on each load.
    messageView()->setTextDelegate(self);
    const auto panel = backgroundView()->frame();

    auto fieldPicture = picture(pictureName("share_textfield_background"));
    const auto fieldSize = fieldPicture ? fieldPicture->size() : platform::Size{byIdiom(460, 260), byIdiom(50, 32)};
    const double x = std::floor((frame.size.width - fieldSize.width) / 2);
    originalTitleLabelFrame_ =
        platform::Rect::make(x, std::floor(panel.minY() + byDevice(200, 174, 130)), fieldSize.width, byIdiom(30, 20));
    titleLabel_ = makeCaption(originalTitleLabelFrame_, localized("Title:"));
    addSubview(titleLabel_);

    originalTitleFieldFrame_ =
        platform::Rect::make(x, originalTitleLabelFrame_.maxY() + 4, fieldSize.width, fieldSize.height);
    titleBackgroundView_ = platform::ImageView::createWithImage(fieldPicture);
    titleBackgroundView_->setFrame(originalTitleFieldFrame_);
    addSubview(titleBackgroundView_);

    titleField_ = QZTextField::create(originalTitleFieldFrame_);
    titleField_->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(self));
    titleField_->setFont(messageView()->font());
    titleField_->setTextColor(messageView()->textColor());
    titleField_->setBackgroundColor(messageView()->backgroundColor());
    std::weak_ptr<QZSharingEditTitleAndMessageView> weak = self;
    titleField_->addAction(platform::ControlEvent::editingChanged, [weak] {
        if (auto view = weak.lock())
            view->textFieldDidChangeEditing(*view->titleField_);
    });
    addSubview(titleField_);

    const double titleLift = byDevice(0, 0, 22);
    movedTitleLabelFrame_ = originalTitleLabelFrame_.offsetBy(0, titleLift);
    movedTitleFieldFrame_ = originalTitleFieldFrame_.offsetBy(0, titleLift);

    // The description's caption and box move below the title.
    auto caption = originalMessageLabelFrame();
    // On a 568 phone with the panel's top at 0 and a field 32 high, the title caption starts at
    // 174 and the field covers 198 to 230. The message caption then starts at 246 and, being 20
    // high, puts the box at 270.
    caption.origin.y = originalTitleFieldFrame_.maxY() + 16;
    auto box = originalMessageViewFrame();
    box.origin.y = caption.maxY() + 4;
    setOriginalMessageLabelFrame(caption);
    setOriginalMessageViewFrame(box);
    messageLabel()->setFrame(caption);
    messageBackgroundView()->setFrame(box);
    messageView()->setFrame(box);
    // Less than the title's 22, so on a 480 phone the gap between title field and message caption
    // shrinks from 16 to 8 points while the keyboard is up.
    const double messageLift = byDevice(0, 0, 14);
    setMovedMessageLabelFrame(caption.offsetBy(0, messageLift));
    setMovedMessageViewFrame(box.offsetBy(0, messageLift));
    // moveViewForKeyboardBy overwrites the moved caption frame for a tall keyboard; this copy lets
    // it put the normal one back.
    originalMovedMessageLabelFrame_ = movedMessageLabelFrame();
    if (closeButton())
        bringSubviewToFront(closeButton());
}

// The flow is kept because later edits are checked against it. A null flow leaves the message as
// it was, empties the title and lifts the rules in acceptsEdit.
void QZSharingEditTitleAndMessageView::updateView(const Flow& flow) {
    flow_ = flow;
    QZSharingEditMessageView::updateView(flow);
    titleField_->setText(flow ? flow->videoTitle() : std::string());
    // Called directly, so that OK matches the title just set without relying on the editingChanged
    // action.
    textFieldDidChangeEditing(*titleField_);
}

// Anything but a video upload goes to the base class, which knows the Facebook link and throws for
// the rest.
std::string QZSharingEditTitleAndMessageView::findMessageLabelStringForFlow(const QZSharingFlow& flow) const {
    if (isVideoUpload(flow))
        return "Description:";
    return QZSharingEditMessageView::findMessageLabelStringForFlow(flow);
}

std::string QZSharingEditTitleAndMessageView::findOkStringForFlow(const QZSharingFlow& flow) const {
    if (flow.shareType() == QZShareType::video) {
        const auto id = flow.id();
        if (id == QZSharingFlow::kFacebook)
            return "Upload to Facebook";
        if (id == QZSharingFlow::kYouTube)
            return "Upload to YouTube";
        if (id == QZSharingFlow::kRenren)
            return "Upload to Renren";
    }
    // A video flow with another id also ends up here and throws, since the base class accepts only
    // a link.
    return QZSharingEditMessageView::findOkStringForFlow(flow);
}

// The title setter is reached through two separate classes, hence the two casts. A flow of neither
// kind gets only the message, and a null flow passes through both casts untouched.
void QZSharingEditTitleAndMessageView::fillFlowWithData(const Flow& flow) {
    QZSharingEditMessageView::fillFlowWithData(flow);
    if (auto video = std::dynamic_pointer_cast<QZAbstractVideoSharingFlow>(flow))
        video->setVideoTitle(titleField_->text());
    else if (auto placeholder = std::dynamic_pointer_cast<QZPlaceholderSharingFlow>(flow))
        placeholder->setVideoTitle(titleField_->text());
}

void QZSharingEditTitleAndMessageView::viewWillAppear() {
    QZSharingEditMessageView::viewWillAppear();
    // Must follow the base call, which enables all the buttons, OK included, whatever the title
    // holds.
    textFieldDidChangeEditing(*titleField_);
}

// Either text may have the focus, so both give it up.
void QZSharingEditTitleAndMessageView::hideKeyboard() {
    QZSharingEditMessageView::hideKeyboard();
    titleField_->resignFirstResponder();
}

// Return moves the focus on to the description; false keeps the field from handling the key
// itself.
std::optional<bool> QZSharingEditTitleAndMessageView::textFieldShouldReturn(platform::TextField&) {
    messageView()->becomeFirstResponder();
    return false;
}

std::optional<bool> QZSharingEditTitleAndMessageView::shouldChangeCharactersInRange(platform::TextField& field,
                                                                                     platform::TextRange range,
                                                                                     const std::string& replacement) {
    return acceptsEdit(field.text(), range, replacement, true);
}

std::optional<bool> QZSharingEditTitleAndMessageView::shouldChangeTextInRange(platform::TextView& view,
                                                                               platform::TextRange range,
                                                                               const std::string& text) {
    return acceptsEdit(view.text(), range, text, false);
}

// Ranges count UTF-16 units while the text is UTF-8, hence the conversion. For "a", one emoji and
// "b" there are four units: location 2, length 1 starts inside the emoji and is refused, location
// 1, length 2 covers it and passes. The end < location test catches a sum that wrapped around.
// Edges at 0 or at the end of the text cannot split a pair, and skipping them keeps the index in
// range.
bool QZSharingEditTitleAndMessageView::isWholeCharacterRange(const std::string& text, platform::TextRange range) {
    const auto units = platform::utf8ToUtf16(text);
    const std::size_t end = range.location + range.length;
    if (range.location > units.size() || end > units.size() || end < range.location)
        return false;
    for (const std::size_t edge : {range.location, end})
        if (edge > 0 && edge < units.size() && isHighSurrogate(units[edge - 1]) && isLowSurrogate(units[edge]))
            return false;
    return true;
}

bool QZSharingEditTitleAndMessageView::acceptsEdit(const std::string& current, platform::TextRange range,
                                                   const std::string& replacement, bool title) const {
    // Comes first because the substring taken below relies on a valid range, with or without a
    // flow.
    if (!isWholeCharacterRange(current, range))
        return false;
    if (!flow_)
        return true;
    const auto& flow = *flow_;
    if (title ? shouldBlockTitleReplacementText(replacement, flow) : shouldBlockMessageReplacementText(replacement, flow))
        return false;
    const std::size_t max = title ? getMaxTitleLengthForFlow(flow) : getMaxMessageLengthForFlow(flow);
    // Zero stands for no limit, not for a limit of no characters.
    if (max == 0)
        return true;
    const auto length = [&](const std::string& text) {
        return title ? calculateTitleLength(text, flow) : calculateMessageLength(text, flow);
    };
    // The replaced part counts in the edit's favour. In a YouTube title of 98 bytes, replacing 3
    // bytes with 5 gives 98 + 5 <= 100 + 3 and passes; replacing them with 6 fails.
    const auto replaced = platform::utf16Substring(current, range.location, range.length);
    // Counted without subtraction, so a large replaced part cannot wrap around.
    return length(current) + length(replacement) <= max + length(replaced);
}

void QZSharingEditTitleAndMessageView::textFieldDidChangeEditing(platform::TextField& field) {
    okButton()->setEnabled(!shouldBlockOkButtonForTitleText(field.text()));
}

// Only the inserted piece is looked at, so a deletion, whose replacement is empty, passes.
bool QZSharingEditTitleAndMessageView::shouldBlockTitleReplacementText(const std::string& text,
                                                                       const QZSharingFlow& flow) const {
    return isYouTube(flow) && text.find_first_of("<>") != std::string::npos;
}

// For YouTube an accented letter that takes two bytes in UTF-8 counts as two; the other branch
// counts it as one UTF-16 unit. With the limits set here acceptsEdit reaches only the YouTube
// branch, as a limit of 0 returns before any counting.
std::size_t QZSharingEditTitleAndMessageView::calculateTitleLength(const std::string& text,
                                                                   const QZSharingFlow& flow) const {
    return isYouTube(flow) ? text.size() : platform::utf16Length(text);
}

std::size_t QZSharingEditTitleAndMessageView::getMaxTitleLengthForFlow(const QZSharingFlow& flow) const {
    return isYouTube(flow) ? kYouTubeTitleLimit : 0;
}

bool QZSharingEditTitleAndMessageView::shouldBlockMessageReplacementText(const std::string& text,
                                                                         const QZSharingFlow& flow) const {
    // The description follows the title's character rule, so a change there applies to both texts.
    return shouldBlockTitleReplacementText(text, flow);
}

std::size_t QZSharingEditTitleAndMessageView::calculateMessageLength(const std::string& text,
                                                                     const QZSharingFlow& flow) const {
    return calculateTitleLength(text, flow);
}

std::size_t QZSharingEditTitleAndMessageView::getMaxMessageLengthForFlow(const QZSharingFlow& flow) const {
    return isYouTube(flow) ? kYouTubeDescriptionLimit : 0;
}

bool QZSharingEditTitleAndMessageView::shouldBlockOkButtonForTitleText(const std::string& text) const {
    return !hasText(text);
}

// On a 480 phone a keyboard above 220 points hides both captions by giving them a zero size, and
// the title field drops another 22 points towards the message box. With the panel's top at 0 and a
// field 32 high, the field moves from 154 to 154 + 22 + 22 = 198 and ends at 230, and the box
// starts at 226 + 14 = 240.
void QZSharingEditTitleAndMessageView::moveViewForKeyboardBy(double height) {
    auto titleLabelFrame = movedTitleLabelFrame_;
    auto titleFieldFrame = movedTitleFieldFrame_;
    if (!isTablet() && !isTallPhone() && height > kTallKeyboard) {
        titleLabelFrame.size = {0, 0};
        auto caption = movedMessageLabelFrame();
        caption.size = {0, 0};
        setMovedMessageLabelFrame(caption);
        titleFieldFrame = titleFieldFrame.offsetBy(0, 22);
    } else {
        // Undoes the zero size that an earlier, taller keyboard may have left in the moved frame.
        setMovedMessageLabelFrame(originalMovedMessageLabelFrame_);
    }
    // The base call applies the moved caption frame, so the choice above has to be made before it.
    QZSharingEditMessageView::moveViewForKeyboardBy(height);
    titleLabel_->setFrame(titleLabelFrame);
    titleBackgroundView_->setFrame(titleFieldFrame);
    titleField_->setFrame(titleFieldFrame);
}

// Leaves the moved caption frame as it is, since the next moveViewForKeyboardBy chooses it afresh.
void QZSharingEditTitleAndMessageView::restoreViewPositionForKeyboard() {
    QZSharingEditMessageView::restoreViewPositionForKeyboard();
    titleLabel_->setFrame(originalTitleLabelFrame_);
    titleBackgroundView_->setFrame(originalTitleFieldFrame_);
    titleField_->setFrame(originalTitleFieldFrame_);
}
