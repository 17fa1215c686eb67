/*
 * Styles a stretchable button for phone or tablet. customButtonImplementation takes the caps from
 * the custom image, so the image must be set before it runs.
 */
#include "minigames/puzzles/QZPuzzleGalleryButton.h"

#include "shell/widgets/QZLabel.h"

#include "platform/device/DeviceProfile.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"

std::shared_ptr<QZPuzzleGalleryButton> QZPuzzleGalleryButton::initWithImage(std::shared_ptr<platform::Image> image) {
    auto button = std::make_shared<QZPuzzleGalleryButton>();
    button->setCustomImage(std::move(image));
    button->setUpButton();
    return button;
}

void QZPuzzleGalleryButton::customButtonImplementation() {
    const bool tablet = platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    label_->setAdjustsFontSizeToFitWidth(true);
    if (customImage_) {
        // Caps of half the picture leave its middle to stretch: a height of 41 gives 20. Without a
        // picture the caps keep their earlier values.
        topCap_ = static_cast<int>(customImage_->size().height) / 2;
        leftCap_ = static_cast<int>(customImage_->size().width) / 2;
    }
    // Tablet values here are twice the phone ones, except this width.
    maxWidth_ = tablet ? 640 : 300;
    leftOffset_ = tablet ? 30 : 15;
    rightOffset_ = tablet ? 110 : 55;
    topOffset_ = tablet ? 2 : 1;
    label_->setFont(platform::Font::boldSystemFont(tablet ? 58 : 29));
    label_->setShadowColor(platform::Color::white());
    label_->setShadowOffset(platform::Size{0, 1});
    label_->setTextColor(platform::Color::rgb255(17, 55, 73));
    label_->setTextAlignment(platform::TextAlignment::center);
}
