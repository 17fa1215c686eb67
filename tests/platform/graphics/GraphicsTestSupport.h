#pragma once

// Small pictures and pixel checks for the graphics tests.

#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace graphics_test {

inline std::uint32_t argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

inline int channel(std::uint32_t p, int shift) {
    return static_cast<int>((p >> shift) & 0xff);
}

// Every channel of the two premultiplied pixels within tolerance.
inline testing::AssertionResult pixelNear(std::uint32_t actual, std::uint32_t expected, int tolerance = 0) {
    for (int shift : {24, 16, 8, 0}) {
        if (std::abs(channel(actual, shift) - channel(expected, shift)) > tolerance)
            return testing::AssertionFailure() << std::hex << "pixel 0x" << actual << " is not 0x" << expected;
    }
    return testing::AssertionSuccess();
}

// A picture where every pixel differs: (x, y) -> opaque colour (x * 16, y * 16, 200).
inline std::shared_ptr<platform::Image> gridImage(int width, int height, double scale = 1) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(argb(255, static_cast<std::uint32_t>(x * 16 % 256), static_cast<std::uint32_t>(y * 16 % 256), 200));
    return platform::Image::create(width, height, std::move(pixels), scale);
}

// A fresh folder under the system's temporary folder, removed with the object.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tuftin-graphics-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

} // namespace graphics_test
