/*
 * Cuts text into views at a separator and turns each line into a rectangle.
 */
#include "scene/detail/CoordinateFile.h"

// The parts point into the caller's text, which must outlive them. Empty text gives one empty
// part.
std::vector<std::string_view> splitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

std::vector<RectCoord> parseCoordinateLines(std::string_view text) {
    std::vector<RectCoord> lines;
    for (auto line : splitAt(text, '\n'))
        lines.push_back(RectCoord::initWithString(line));
    return lines;
}
