#pragma once

// CustomNumbers: number images from a strip of ten digit glyphs given by name, size and vertical
// pitch (the strip holds "1" to "9" and then "0"). Results are kept per number. Main thread only.

#include "platform/core/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Image;
}

class CustomNumbers : public platform::Object {
public:
    using ImagePtr = std::shared_ptr<platform::Image>;

    static constexpr std::int64_t kLargestNumber = 1'000'000;

    // Sizes in points; a missing strip gives no glyphs and every answer is then nullptr.
    CustomNumbers(std::string_view numbersImage, int width, int height, int spacing);
    static std::shared_ptr<CustomNumbers> create(std::string_view numbersImage, int width, int height,
                                                 int spacing);

    // The digits as one image, imgHeight() high; nullptr above kLargestNumber and for negative
    // numbers.
    ImagePtr getImageForNumber(std::int64_t number);
    // Side by side, overlapping by 9 points (17 on a tablet).
    ImagePtr mergeImage(const ImagePtr& first, const ImagePtr& second) const;

    int imgHeight() const { return imgHeight_; }
    bool isRetina() const { return retina_; }
    const std::vector<ImagePtr>& imagesArray() const { return images_; }

private:
    int imgHeight_ = 0;
    bool retina_ = false;
    std::vector<ImagePtr> images_;
    std::map<std::string, ImagePtr> imagesCache_;
};
