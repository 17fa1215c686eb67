/*
 * Builds an image-backed button in two phases. Setup turns the image and the subclass's settings
 * into a stretched background and size limits; each setText then measures the text against those
 * limits and resizes label and button together. Setup must have run first, because setText uses
 * the label it makes.
 */
#include "shell/widgets/QZStretchableButton.h"

#include "shell/widgets/QZLabel.h"

#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/UiState.h"

#include <algorithm>
#include <cmath>

using platform::Rect;

std::shared_ptr<QZStretchableButton> QZStretchableButton::create(std::shared_ptr<platform::Image> image) {
    auto button = std::make_shared<QZStretchableButton>();
    button->setCustomImage(std::move(image));
    button->setUpButton();
    return button;
}

void QZStretchableButton::setUpButton() {
    label_ = QZLabel::create();
    // Runs this early because the caps and maximum width it may set are read just below; set
    // later, they would miss the background and maxSize_.
    customButtonImplementation();
    const platform::Size imageSize = customImage_ ? customImage_->size() : platform::Size{};
    setBackgroundImage(customImage_ ? customImage_->stretchable(leftCap_, topCap_) : nullptr,
                       platform::ControlState::normal);
    maxSize_ = {static_cast<double>(maxWidth_), imageSize.height};
    minSize_ = imageSize;
    setExclusiveTouch(true);
    addSubview(label_);
}

void QZStretchableButton::setText(std::string text) {
    label_->setText(std::move(text));
    label_->setBackgroundColor(platform::Color::clear());
    label_->setLineBreakMode(platform::LineBreakMode::clip);
    label_->setNumberOfLines(0);

    const double sideOffsets = leftOffset_ + rightOffset_;
    // Clamped so that offsets wider than the maximum width give 0, not a negative box.
    const double available = std::max(maxSize_.width - sideOffsets, 0.0);
    platform::Size measured =
        platform::TextLayout::measure(label_->text(), label_->font(), {available, maxSize_.height},
                                      platform::LineBreakMode::clip, platform::uiTextMeasurer());
    if (label_->adjustsFontSizeToFitWidth())
        measured.width = std::min(measured.width, available);

    // With a 60 x 30 image, a maximum width of 200 and side offsets of 10, text measuring 15 x 20
    // gives a 40 x 30 label in a 60 x 30 button; text measuring 90 x 20 gives a 90 x 30 label in a
    // 110 x 30 button.
    const double labelWidth = std::max(measured.width, minSize_.width - sideOffsets);
    const double labelHeight = std::max(measured.height, minSize_.height);
    label_->setFrame(Rect::make(leftOffset_, topOffset_, labelWidth, labelHeight));

    const double width = std::max(std::floor(leftOffset_ + labelWidth + rightOffset_), minSize_.width);
    const double height = std::max(std::floor(labelHeight), minSize_.height);
    setFrame(Rect{frame().origin, {width, height}});
    label_->adjustFontSizeToFit();
}
