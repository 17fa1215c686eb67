/*
 * Shows a short text on a bubble image that is refitted at each text change. create sets the frame
 * and then builds the two subviews, the image behind the label. They get their frames in
 * updateStatus, which relies on setUp having made both.
 */
#include "shell/widgets/QZSmallStatusView.h"

#include "shell/foundation/ImageExtras.h"
#include "shell/detail/WidgetSupport.h"

#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/UiState.h"

#include <cmath>

using platform::Rect;
using shell::detail::byFamily;

std::shared_ptr<QZSmallStatusView> QZSmallStatusView::create(const Rect& frame) {
    auto view = std::make_shared<QZSmallStatusView>();
    view->setFrame(frame);
    view->setUp();
    return view;
}

void QZSmallStatusView::setUp() {
    auto art = universalImageNamed("small_status_bg.png");
    backgroundView_ = platform::ImageView::create();
    // Without the image the view still works: the label shows its text with no bubble behind it.
    if (art)
        backgroundView_->setImage(art->stretchable(byFamily(22, 11), byFamily(14, 7)));
    addSubview(backgroundView_);
    label_ = platform::Label::create();
    label_->setTextAlignment(platform::TextAlignment::center);
    label_->setFont(platform::Font::boldSystemFont(byFamily(20.0, 10.0)));
    label_->setTextColor(platform::Color::rgb255(35, 55, 71));
    label_->setBackgroundColor(platform::Color::clear());
    addSubview(label_);
}

void QZSmallStatusView::updateStatus(std::string text) {
    label_->setText(std::move(text));
    const Rect frame = this->frame();
    const platform::Size size =
        platform::TextLayout::measure(label_->text(), label_->font(), {frame.size.width, 50},
                                      platform::LineBreakMode::clip, platform::uiTextMeasurer());
    const double bubbleWidth = size.width + byFamily(28.0, 14.0);
    // On a phone, a view 200 wide with text 61.5 wide gets a bubble of 75.5 at x 62.25, floored to
    // 75 and 62.
    const double x = frame.size.width / 2 - bubbleWidth / 2;
    // Must come before the background is placed, as the background's height is read from the new
    // bounds.
    setFrame(Rect::make(std::floor(frame.origin.x), std::floor(frame.origin.y), std::floor(frame.size.width),
                        std::floor(size.height)));
    backgroundView_->setFrame(
        Rect::make(std::floor(x), 0, std::floor(bubbleWidth), std::floor(bounds().size.height)));
    label_->setFrame(backgroundView_->frame());
}
