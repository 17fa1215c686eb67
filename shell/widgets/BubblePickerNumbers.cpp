/*
 * Composes number pictures by joining glyphs cut from one strip in the constructor. The public
 * forms differ in which sign glyph they add and on which side, and they all join through
 * mergeImage. A null from any part passes through each later join, so a caller gets a complete
 * picture or nullptr. The X and plus-suffix forms also cache their results.
 */
#include "shell/widgets/BubblePickerNumbers.h"

#include "shell/foundation/ImageExtras.h"
#include "shell/detail/NumberGlyphs.h"
#include "shell/detail/WidgetSupport.h"

#include "platform/graphics/Image.h"

#include <climits>
#include <cmath>

using shell::detail::byFamily;

BubblePickerNumbers::BubblePickerNumbers() {
    const auto strip =
        imageNamed(byFamily<const char*>("percents-forRaisingIpad.png", "percents-forRaising.png"));
    // A missing strip leaves this false. mergeImage reads it later to choose the scale of the
    // joined picture.
    retina_ = strip && strip->scale() == 2.0;
    const double pitch = byFamily(100.0, 50.0);
    const double width = byFamily(36.0, 18.0);
    const double wideWidth = byFamily(42.0, 21.0);
    // The callback gives each glyph its width: on a phone 21 points for kWideSign and 18 for the
    // others. The tablet measures are all double.
    images_ = shell::detail::cutGlyphStrip(
        strip, kGlyphCount, pitch, [&](int row) { return row == kWideSign ? wideWidth : width; },
        byFamily(56.0, 28.0));
}

std::shared_ptr<BubblePickerNumbers> BubblePickerNumbers::create() {
    return std::make_shared<BubblePickerNumbers>();
}

// With missing artwork the list may be shorter than the Glyph indices, so the bound is checked on
// each access.
BubblePickerNumbers::ImagePtr BubblePickerNumbers::glyph(std::size_t index) const {
    return index < images_.size() ? images_[index] : nullptr;
}

BubblePickerNumbers::ImagePtr BubblePickerNumbers::getImageForNumber(std::int64_t number) const {
    if (number > kLargestNumber || number < 0)
        return nullptr;
    // The lambda selects the two-argument mergeImage, so digits are joined with the family's
    // default spacing.
    return shell::detail::composeDigits(
        number, kLargestNumber, images_,
        [this](const ImagePtr& a, const ImagePtr& b) { return mergeImage(a, b); });
}

BubblePickerNumbers::ImagePtr BubblePickerNumbers::signedNumber(int number) const {
    // The smallest integer has no absolute value of its type.
    if (number == INT_MIN)
        return nullptr;
    // Widened before negating, to match the 64-bit parameter. -12 becomes the minus glyph joined
    // to 12; a magnitude above 10,000,000 has no image, so the join gives nullptr.
    if (number < 0)
        return mergeImage(glyph(kMinus), getImageForNumber(-static_cast<std::int64_t>(number)));
    return getImageForNumber(number);
}

// Zero counts as positive here and gets the plus glyph.
BubblePickerNumbers::ImagePtr BubblePickerNumbers::getImageForNumberWithPlusPrefix(int number) const {
    if (number < 0)
        return signedNumber(number);
    return mergeImage(glyph(kPlus), getImageForNumber(number));
}

BubblePickerNumbers::ImagePtr
BubblePickerNumbers::getImageForNumberWithPlusPrefixAndDotDotDot(int number) const {
    ImagePtr image = getImageForNumberWithPlusPrefix(number);
    for (int i = 0; i < 3; ++i)
        image = mergeImage(image, glyph(kDot));
    return image;
}

BubblePickerNumbers::ImagePtr BubblePickerNumbers::getImageForPlusSign() const {
    return glyph(kPlus);
}

BubblePickerNumbers::ImagePtr BubblePickerNumbers::getImageForNumberWithX(int number) {
    const std::string key = std::to_string(number);
    if (auto it = xCache_.find(key); it != xCache_.end())
        return it->second;
    // Spacing 4 makes the overlap 8 - 4 = 4, looser than the default joins between digits.
    auto image = mergeImage(signedNumber(number), glyph(kTimes), 4);
    // Only a finished picture is stored, so a failed number is tried again on the next call.
    if (image)
        xCache_[key] = image;
    return image;
}

BubblePickerNumbers::ImagePtr BubblePickerNumbers::getImageForNumberWithPlus(int number) {
    const std::string key = std::to_string(number);
    if (auto it = plusCache_.find(key); it != plusCache_.end())
        return it->second;
    // Uses getImageForNumber directly, so a negative number gives nullptr here, unlike in
    // getImageForNumberWithX.
    auto image = mergeImage(getImageForNumber(number), glyph(kPlus));
    if (image)
        plusCache_[key] = image;
    return image;
}

BubblePickerNumbers::ImagePtr BubblePickerNumbers::mergeImage(const ImagePtr& first, const ImagePtr& second,
                                                              double spacing) const {
    if (!first || !second)
        return nullptr;
    // A smaller spacing means more overlap: 0 gives 8 and -4 gives 12. Fractions are cut towards
    // zero, so a spacing of 0.5 gives 7.
    const double overlap = std::trunc(8 - spacing);
    const double scale = retina_ ? first->scale() : 1;
    return shell::detail::joinSideBySide(first, second, overlap, byFamily(56.0, 28.0), scale);
}

BubblePickerNumbers::ImagePtr BubblePickerNumbers::mergeImage(const ImagePtr& first,
                                                              const ImagePtr& second) const {
    return mergeImage(first, second, byFamily(-4.0, 0.0));
}
