#pragma once

// Coordinate files: ASCII text, one RectCoord per line, lines separated by a line feed (so a
// final line feed adds one more, all-zero rectangle).

#include "scene/animation/RectCoord.h"

#include <string_view>
#include <vector>

// The parts of text between separators; n separators give n + 1 parts.
std::vector<std::string_view> splitAt(std::string_view text, char separator);

std::vector<RectCoord> parseCoordinateLines(std::string_view text);
