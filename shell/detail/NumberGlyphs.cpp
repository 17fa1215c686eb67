/*
 * Turns a vertical strip of digit pictures into single glyphs and builds number images from them.
 * cutGlyphStrip yields the list that composeDigits indexes by digit, and joinSideBySide suits the
 * join callback once its overlap, height and scale are bound. A failure travels as an empty list
 * or a null image, so callers get a whole number or none.
 */
#include "shell/detail/NumberGlyphs.h"

#include "platform/graphics/Context.h"

namespace shell::detail {

std::vector<ImagePtr> cutGlyphStrip(const ImagePtr& strip, int rows, double pitch,
                                    const std::function<double(int row)>& widthOfRow, double height) {
    if (!strip)
        return {};
    // Cropping works in pixels while pitch, width and height are points: with a pitch of 30, row 3
    // starts at pixel 90, or at 180 on a strip of scale 2.
    const double k = strip->scale() == 2.0 ? 2.0 : 1.0;
    std::vector<ImagePtr> glyphs;
    glyphs.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        const platform::Rect cut = platform::Rect::make(0, row * pitch * k, widthOfRow(row) * k, height * k);
        auto glyph = strip->cropped(cut);
        // A strip too short for its glyphs would shift every digit: use none of it.
        if (!glyph || glyph->pixelWidth() != static_cast<int>(cut.size.width) ||
            glyph->pixelHeight() != static_cast<int>(cut.size.height))
            return {};
        if (row == 9)
            glyphs.insert(glyphs.begin(), std::move(glyph));
        else
            glyphs.push_back(std::move(glyph));
    }
    return glyphs;
}

ImagePtr joinSideBySide(const ImagePtr& first, const ImagePtr& second, double overlap, double height,
                        double scale) {
    if (!first || !second)
        return nullptr;
    // For widths 20 and 18 with an overlap of 3, the canvas is 35 wide and the second image starts
    // at 17.
    const double w1 = first->size().width;
    const double width = w1 + second->size().width - overlap;
    if (!(width > 0) || !(height > 0))
        return nullptr;
    platform::Context context({width, height}, scale);
    context.drawImage(*first, platform::Point{0, 0});
    context.drawImage(*second, platform::Point{w1 - overlap, 0});
    return context.makeImage();
}

ImagePtr composeDigits(std::int64_t number, std::int64_t highestPlace, const std::vector<ImagePtr>& glyphs,
                       const std::function<ImagePtr(const ImagePtr&, const ImagePtr&)>& join) {
    // Also catches the empty list of a failed cut, before any digit is used as an index.
    if (glyphs.size() < 10 || number < 0)
        return nullptr;
    ImagePtr result;
    for (std::int64_t place = highestPlace; place >= 1; place /= 10) {
        const auto digit = static_cast<std::size_t>((number / place) % 10);
        // Zeros are skipped only until a first glyph is placed: 105 from place 1000 skips the
        // thousands, then keeps the inner 0. Place 1 is exempt, so 0 still shows one glyph. Digits
        // above highestPlace are dropped: 1234 from 100 gives 234.
        if (!result && digit == 0 && place > 1)
            continue;
        result = result ? join(result, glyphs[digit]) : glyphs[digit];
        if (!result)
            return nullptr;
    }
    return result;
}

} // namespace shell::detail
