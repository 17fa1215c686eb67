#pragma once

// QZStretchableButton: a button on a stretchable image whose size follows its text. A subclass
// sets the caps, maximum width, offsets and the label's font in customButtonImplementation(),
// which setUpButton() calls after the label exists and before the background is built.
//
// setText sizes the label to the text wrapped within the maximum width less the offsets (never
// below the minimum, the image's size), places it at (leftOffset, topOffset), and sizes the button
// around it (at least the minimum size); the position stays. The label then fits its font.

#include "platform/ui/views/Button.h"

#include <memory>
#include <string>

class QZLabel;

class QZStretchableButton : public platform::Button {
public:
    QZStretchableButton() = default;
    // Keeps the image and sets the button up.
    static std::shared_ptr<QZStretchableButton> create(std::shared_ptr<platform::Image> image);

    void setText(std::string text);

    const std::shared_ptr<platform::Image>& customImage() const { return customImage_; }
    const std::shared_ptr<QZLabel>& label() const { return label_; }
    platform::Size maxSize() const { return maxSize_; }
    platform::Size minSize() const { return minSize_; }

protected:
    // Subclasses make their button with std::make_shared, set the image and call setUpButton.
    void setCustomImage(std::shared_ptr<platform::Image> image) { customImage_ = std::move(image); }
    void setUpButton();
    // Empty here.
    virtual void customButtonImplementation() {}

    std::shared_ptr<platform::Image> customImage_;
    std::shared_ptr<QZLabel> label_;
    int leftCap_ = 0;
    int topCap_ = 0;
    int maxWidth_ = 0;
    int leftOffset_ = 0;
    int rightOffset_ = 0;
    int topOffset_ = 0;
    platform::Size maxSize_;
    platform::Size minSize_;
};
