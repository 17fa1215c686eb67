#pragma once

// Touches and screenshots for UI tests on the manual clock: each helper injects its fingers and
// runs the main loop until they have lifted, so the clock moves by the gesture's length.
//
//   tapAt(*window, {160, 240});
//   dragAlong(*window, {{40, 300}, {200, 300}}, 0.5);
//   renderWindowToPng(*window, folder.file("shot.png"));

#include "platform/graphics/Geometry.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Window;

// Down and up at the point (TouchInjector::kTapHold apart).
void tapAt(const std::shared_ptr<Window>& window, Point point);
// Down at the first point, moves every 1/60 s along the path, up at the last after `seconds`.
void dragAlong(const std::shared_ptr<Window>& window, const std::vector<Point>& path, double seconds);
// Down at the point, held for `seconds` without moving, then up.
void pressAt(const std::shared_ptr<Window>& window, Point point, double seconds);
// Taps the centre of the visible button showing the title (as a person answering a prompt);
// false when there is none.
bool tapButtonTitled(const std::shared_ptr<Window>& window, std::string_view title);
// The window as PNG at the scale (0: the screen's); false when it cannot be written.
bool renderWindowToPng(const std::shared_ptr<Window>& window, const std::string& path, double scale = 0);

} // namespace platform
