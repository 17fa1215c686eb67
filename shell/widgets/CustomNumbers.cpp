/*
 * Cuts a strip image into ten digit glyphs once, at construction, and answers numbers by joining
 * those glyphs into one image. A request passes the range check, then the cache, and only then
 * reaches composeDigits, which is handed mergeImage as its way of joining two images.
 */
#include "shell/widgets/CustomNumbers.h"

#include "shell/foundation/ImageExtras.h"
#include "shell/detail/NumberGlyphs.h"
#include "shell/detail/WidgetSupport.h"

#include "platform/graphics/Image.h"

CustomNumbers::CustomNumbers(std::string_view numbersImage, int width, int height, int spacing)
    : imgHeight_(height) {
    const auto strip = imageNamed(numbersImage);
    // A missing strip leaves this false, and mergeImage then works at scale 1.
    retina_ = strip && strip->scale() == 2.0;
    images_ = shell::detail::cutGlyphStrip(
        strip, 10, spacing, [width](int) { return static_cast<double>(width); }, height);
}

std::shared_ptr<CustomNumbers> CustomNumbers::create(std::string_view numbersImage, int width, int height,
                                                     int spacing) {
    return std::make_shared<CustomNumbers>(numbersImage, width, height, spacing);
}

CustomNumbers::ImagePtr CustomNumbers::getImageForNumber(std::int64_t number) {
    if (number > kLargestNumber || number < 0)
        return nullptr;
    const std::string key = std::to_string(number);
    if (auto it = imagesCache_.find(key); it != imagesCache_.end())
        return it->second;
    auto image = shell::detail::composeDigits(
        number, kLargestNumber, images_,
        [this](const ImagePtr& a, const ImagePtr& b) { return mergeImage(a, b); });
    // A failed composition is not stored, so the same number is composed afresh at the next
    // request.
    if (image)
        imagesCache_[key] = image;
    return image;
}

CustomNumbers::ImagePtr CustomNumbers::mergeImage(const ImagePtr& first, const ImagePtr& second) const {
    if (!first || !second)
        return nullptr;
    const double scale = retina_ ? first->scale() : 1;
    return shell::detail::joinSideBySide(first, second, shell::detail::byFamily(17.0, 9.0), imgHeight_,
                                         scale);
}
