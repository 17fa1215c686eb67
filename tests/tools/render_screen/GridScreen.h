#pragma once

// render_screen --screen grid: fetches the grid and its icons from the maker's server, opens the
// native grid over a plain parent, moves to the asked page and writes the window to a PNG.

#include "platform/device/DeviceProfile.h"

#include <string>

struct GridScreenOptions {
    platform::DeviceProfile::Kind device = platform::DeviceProfile::Kind::RetinaPhone4Inch;
    std::string server;
    int page = 0;
    bool landscape = false;
    std::string out;
};

// The exit status: 0 written, 1 the picture could not be made, 2 no grid from the server.
int renderGridScreen(const GridScreenOptions& options);
