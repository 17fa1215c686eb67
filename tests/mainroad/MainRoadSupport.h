#pragma once

// The main road end to end: the real programs (tuftin, scene_sim) run as a user would run them,
// on sound files made here, and their output is measured.

#include "platform/graphics/Image.h"
#include "platform/testing/media/AudioAnalysis.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/media/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mainroad {

constexpr int kRate = 22050;

using platform::testing::quoted;
using platform::testing::RunResult;
using platform::testing::runCommand;

inline platform::testing::MonoSound readSound(const std::string& path, int rate = 0) {
    platform::testing::MonoSound sound;
    EXPECT_EQ(platform::testing::readMono16(path, sound, rate), 0) << path;
    return sound;
}

inline std::vector<platform::testing::Segment> segmentsOf(const platform::testing::MonoSound& sound) {
    return platform::testing::nonSilentSegments(sound.samples.data(), sound.samples.size(), sound.rate);
}

// Rows of a CSV file after its header, split at the first comma.
struct Row {
    std::string first;
    std::string second;
};
inline std::vector<Row> readCsv(const std::string& path) {
    std::vector<Row> rows;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        const auto comma = line.find(',');
        if (comma != std::string::npos)
            rows.push_back({line.substr(0, comma), line.substr(comma + 1)});
    }
    return rows;
}

// A frame row: time and the frame's folder and index.
struct Frame {
    double time = 0;
    std::string folder;
    int index = -1;
};
inline std::vector<Frame> readFrames(const std::string& path) {
    std::vector<Frame> frames;
    for (const auto& row : readCsv(path)) {
        Frame frame;
        frame.time = std::stod(row.first);
        const auto slash = row.second.rfind('/');
        const auto folderSlash = row.second.rfind('/', slash - 1);
        frame.folder = row.second.substr(folderSlash + 1, slash - folderSlash - 1);
        frame.index = std::stoi(row.second.substr(slash + 1));
        frames.push_back(frame);
    }
    return frames;
}

// A screenshot's colour at a point of a 320-point-wide screen.
struct Rgb {
    int r, g, b;
};
inline Rgb rgbAt(const platform::Image& image, double x, double y) {
    const double s = image.pixelWidth() / 320.0;
    const std::uint32_t p = image.pixelAt(static_cast<int>(x * s), static_cast<int>(y * s));
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
}
// The scene's record button.
inline bool isRed(Rgb c) { return c.r > 150 && c.g < 90 && c.b < 90; }

} // namespace mainroad
