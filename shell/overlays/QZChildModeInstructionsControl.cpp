/*
 * Shows a confirmation overlay whose switch confirms and whose full-size button cancels. The
 * factories store the picture and text, then lay the overlay out, which creates the parts the
 * first time. Both controls lead to close, which runs the matching block and clears the two of
 * them. The controls hold the overlay weakly, so it lives only as long as its owners keep it.
 */
#include "shell/overlays/QZChildModeInstructionsControl.h"

#include "shell/widgets/QZLabel.h"
#include "shell/widgets/WidgetArt.h"

#include "platform/core/Format.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Switch.h"

#include <cmath>

namespace {

using shell::art::byFamily;
using shell::art::familyImage;
using shell::art::sizeOf;
using platform::Rect;

// Drops fractions toward zero, so 295.5 becomes 295 and -16.5 becomes -16. Position and size are
// cut separately.
Rect truncated(double x, double y, double width, double height) {
    return Rect::make(std::trunc(x), std::trunc(y), std::trunc(width), std::trunc(height));
}

// The panel has a fixed size for each device family; positionInFrame centres it and measures the
// text width and the switch position from it.
platform::Size panelSize() {
    return byFamily(platform::Size{433, 565}, platform::Size{205, 268});
}

} // namespace

std::shared_ptr<QZChildModeInstructionsControl> QZChildModeInstructionsControl::initWithUniversalSettings() {
    const auto& bundle = platform::Bundle::main();
    return initWithCornerImage(
        familyImage("childmode_instructions_Parlane.png"),
        platform::format("%@\n%@", platform::Value(bundle.localizedString("Want to proceed?")),
                         platform::Value(bundle.localizedString("Switch this to ON:"))));
}

std::shared_ptr<QZChildModeInstructionsControl>
QZChildModeInstructionsControl::initWithCornerImage(std::shared_ptr<platform::Image> image,
                                                    std::string text) {
    const platform::Size screen = shell::art::fullScreenSize();
    return initWithCornerImage(std::move(image), std::move(text),
                               Rect::make(0, 0, screen.width, screen.height));
}

std::shared_ptr<QZChildModeInstructionsControl>
QZChildModeInstructionsControl::initWithCornerImage(std::shared_ptr<platform::Image> image, std::string text,
                                                    const platform::Rect& frame) {
    auto gate = std::make_shared<QZChildModeInstructionsControl>();
    // Picture and text must be stored before positionInFrame, since its first call runs makeParts,
    // which reads them. Setting either one later does not change parts already made.
    gate->cornerImage_ = std::move(image);
    gate->switchText_ = std::move(text);
    gate->positionInFrame(frame);
    return gate;
}

void QZChildModeInstructionsControl::close(bool confirmed) {
    // A block usually removes the overlay, which may drop the last hold on it.
    auto self = shared_from_this();
    // The copy keeps the callable alive while it runs, even if the block replaces the stored one.
    // The stored blocks are cleared only afterwards, so a block set from inside the running block
    // is cleared too.
    const auto block = confirmed ? onConfirmBlock_ : onCancelBlock_;
    if (block)
        block();
    onConfirmBlock_ = nullptr;
    onCancelBlock_ = nullptr;
}

// The order of addSubview calls decides who gets a touch: the button lies over the pictures and
// the text, and the switch lies over the button. Adding the switch before the button would turn
// every touch on it into a cancel.
void QZChildModeInstructionsControl::makeParts() {
    bgImageView_ = platform::ImageView::createWithImage(familyImage("childmode_instructions_bg.jpg"));
    addSubview(bgImageView_);
    cornerImageView_ = platform::ImageView::createWithImage(cornerImage_);
    addSubview(cornerImageView_);

    instrLabel_ = QZLabel::create();
    instrLabel_->setBackgroundColor(platform::Color::clear());
    instrLabel_->setTextColor(platform::Color::grey(0.067));
    instrLabel_->setTextAlignment(platform::TextAlignment::center);
    instrLabel_->setNumberOfLines(0);
    instrLabel_->setLineBreakMode(platform::LineBreakMode::wordWrap);
    instrLabel_->setFont(platform::Font::boldSystemFont(byFamily(30.0, 15.0)));
    instrLabel_->setText(switchText_);
    addSubview(instrLabel_);

    bgButton_ = platform::Button::create(platform::ButtonType::custom);
    bgButton_->addAction(platform::ControlEvent::touchUpInside,
                         [weak = weakAs<QZChildModeInstructionsControl>()] {
                             if (auto self = weak.lock())
                                 self->onCancel();
                         });
    addSubview(bgButton_);

    childFriendlyModeSwitch_ = platform::Switch::create();
    childFriendlyModeSwitch_->addAction(platform::ControlEvent::valueChanged,
                                        [weak = weakAs<QZChildModeInstructionsControl>()] {
                                            if (auto self = weak.lock())
                                                self->onConfirm();
                                        });
    // The switch starts off, so the user's first change turns it on and means confirm.
    childFriendlyModeSwitch_->setOn(false, false);
    addSubview(childFriendlyModeSwitch_);
}

void QZChildModeInstructionsControl::positionInFrame(const platform::Rect& frame) {
    setBackgroundColor(platform::Color::grey(0, 0.75));
    const Rect whole = truncated(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    setFrame(whole);
    const double width = whole.size.width;
    const double height = whole.size.height;
    // The background view marks whether the parts exist. A second call skips creation and only
    // sets frames, so no part is added twice.
    if (!bgImageView_)
        makeParts();

    const platform::Size panel = panelSize();
    // In a 1024 by 768 frame the 433 by 565 panel lands at x 295 (from 295.5) and y 101 (from
    // 101.5).
    const Rect panelFrame =
        truncated((width - panel.width) / 2, (height - panel.height) / 2, panel.width, panel.height);
    bgImageView_->setFrame(panelFrame);
    const platform::Size corner = sizeOf(cornerImage_);
    // The corner picture shares the panel's top left corner and keeps its own image size.
    cornerImageView_->setFrame(
        truncated(panelFrame.origin.x, panelFrame.origin.y, corner.width, corner.height));

    const double textWidth = panel.width - byFamily(20.0, 10.0);
    const double textHeight = byFamily(70.0, 40.0);
    // The text is centred across and pushed below the middle. With the 433 wide panel in 1024 by
    // 768, it is 413 wide and 70 high, at x 305 and y 349 + 110 = 459.
    instrLabel_->setFrame(truncated(
        (width - textWidth) / 2, (height - textHeight) / 2 + byFamily(110.0, 50.0), textWidth, textHeight));
    instrLabel_->adjustFontSizeToFit();

    // The button covers the whole overlay (its own coordinates), so the panel and text cancel too.
    bgButton_->setFrame(truncated(0, 0, width, height));

    const platform::Size switchSize = childFriendlyModeSwitch_->bounds().size;
    // The switch keeps its own size and is placed down from the panel's top edge, not the frame's:
    // panel y 101 gives 101 + 473 = 574.
    childFriendlyModeSwitch_->setFrame(truncated((width - switchSize.width) / 2,
                                                 panelFrame.origin.y + byFamily(473.0, 220.0),
                                                 switchSize.width, switchSize.height));
}
