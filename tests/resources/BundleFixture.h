#pragma once

// Shared by the resource tests: the build tree's bundle, its archives read once, temporary
// folders, and small pixel helpers.

#include "resources/ImageCodec.h"
#include "resources/ResourceTables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace resgen::testing {

inline std::string bundleDir()
{
    return TUFTIN_TEST_BUNDLE_DIR;
}

std::optional<Bytes> readFile(const std::string& path);

// Every entry of a bundle archive, by name, in archive order (read once per process).
const std::vector<std::pair<std::string, Bytes>>& archiveEntries(const std::string& archiveName);
// A decoded frame of the phone or tablet archive.
Pixels frame(Device device, const std::string& folder, int index);
int frameCount(Device device, const std::string& folder);

// A fresh temporary folder, removed when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Pixels in a rectangle of phone points (2 px per point; tablets offset by 64 px).
struct RectPt {
    double x, y, w, h;
};
struct Rgb {
    int r, g, b;
};
Rgb pixelAtPt(const Pixels& p, Device device, double x, double y);
// The mean of a small square around a point, to smooth over JPEG noise.
Rgb meanAtPt(const Pixels& p, Device device, double x, double y);
// Counts pixels in the rectangle that are within `tolerance` of the colour.
int countNear(const Pixels& p, Device device, RectPt r, Rgb colour, int tolerance);
// Mean absolute difference of two same-sized frames.
double meanDifference(const Pixels& a, const Pixels& b);

} // namespace resgen::testing
