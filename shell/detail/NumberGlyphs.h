#pragma once

// Glyph strips and number images shared by BubblePickerNumbers and CustomNumbers.

#include "platform/graphics/Image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace shell::detail {

using ImagePtr = std::shared_ptr<platform::Image>;

// Cuts `rows` glyphs from a vertical strip: row i at x 0, y i x pitch, widthOfRow(i) by height
// points (pixels doubled when the strip has scale 2), each keeping the strip's scale. The strip
// holds "1" to "9" and then "0": row 9 goes first, so index d is the digit d. Empty when the strip
// is missing or a glyph falls outside it.
std::vector<ImagePtr> cutGlyphStrip(const ImagePtr& strip, int rows, double pitch,
                                    const std::function<double(int row)>& widthOfRow, double height);

// The two images side by side, the second drawn `overlap` points over the end of the first, on a
// canvas `height` points high at the given scale. nullptr when either is missing.
ImagePtr joinSideBySide(const ImagePtr& first, const ImagePtr& second, double overlap, double height,
                        double scale);

// The decimal digits of number from the place `highestPlace` down, without leading zeros (the
// glyph of 0 for 0), joined left to right with join. nullptr when a glyph is missing.
ImagePtr composeDigits(std::int64_t number, std::int64_t highestPlace, const std::vector<ImagePtr>& glyphs,
                       const std::function<ImagePtr(const ImagePtr&, const ImagePtr&)>& join);

} // namespace shell::detail
