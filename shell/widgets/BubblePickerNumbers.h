#pragma once

// BubblePickerNumbers: number images drawn with the app's digit artwork. The glyphs are cut once
// from "percents-forRaising.png" ("percents-forRaisingIpad.png" on a tablet): the digits 0-9 at
// indices 0-9, then the dot, a wider sign, plus, minus and the sign written after a number.
// Missing artwork gives no glyphs, and every answer is then nullptr. Main thread only.

#include "platform/core/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Image;
}

class BubblePickerNumbers : public platform::Object {
public:
    using ImagePtr = std::shared_ptr<platform::Image>;

    enum Glyph : std::size_t { kDot = 10, kWideSign = 11, kPlus = 12, kMinus = 13, kTimes = 14 };
    static constexpr int kGlyphCount = 15;
    static constexpr std::int64_t kLargestNumber = 10'000'000;

    BubblePickerNumbers();
    static std::shared_ptr<BubblePickerNumbers> create();

    // The digits as one image; nullptr above kLargestNumber and for negative numbers.
    ImagePtr getImageForNumber(std::int64_t number) const;
    // The plus glyph and the number, or the minus glyph and the number's absolute value. nullptr
    // when the number has no image, and for the smallest integer, whose absolute value does not
    // exist.
    ImagePtr getImageForNumberWithPlusPrefix(int number) const;
    // The plus-prefixed form followed by three dots.
    ImagePtr getImageForNumberWithPlusPrefixAndDotDotDot(int number) const;
    ImagePtr getImageForPlusSign() const;
    // The number (the minus glyph first when negative) and the "times" glyph, 4 points apart.
    // Kept per number for later calls.
    ImagePtr getImageForNumberWithX(int number);
    // The number and the plus glyph. Kept per number, apart from the forms above: one form must
    // never answer for another.
    ImagePtr getImageForNumberWithPlus(int number);

    // Side by side, overlapping by 8 - spacing points (whole points), 28 points high (56 on a
    // tablet), at the first image's scale when the strip is retina.
    ImagePtr mergeImage(const ImagePtr& first, const ImagePtr& second, double spacing) const;
    // Spacing 0 on a phone, -4 on a tablet.
    ImagePtr mergeImage(const ImagePtr& first, const ImagePtr& second) const;

    const std::vector<ImagePtr>& imagesArray() const { return images_; }
    bool isRetina() const { return retina_; }

private:
    ImagePtr glyph(std::size_t index) const;
    // The minus glyph and the absolute value for a negative number, else the number itself.
    ImagePtr signedNumber(int number) const;

    std::vector<ImagePtr> images_;
    bool retina_ = false;
    std::map<std::string, ImagePtr> xCache_;
    std::map<std::string, ImagePtr> plusCache_;
};
