// The program on a machine whose GL library cannot be loaded (LD_LIBRARY_PATH names a folder where
// libEGL.so.1 is an empty file, which the loader refuses): the toilet control shows an alert naming
// the library instead of ending the run, its OK closes it, and the kitten's scene goes on.

#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/media/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using platform::testing::quoted;

struct Device {
    const char* name;
    const char* options;
    double width;
    const char* toilet;
    const char* head;
    // A point of the record button's red: still on the scene, whitened under an alert.
    double redX;
    double redY;
};

const Device kDevices[] = {
    {"phone", "--device iphone5 --retina", 320, "92 532", "148 255", 30, 80},
    {"tablet", "--device ipad", 768, "192 968", "362 459", 60, 155},
};

platform::Color colourAt(const platform::Image& image, double x, double y, double pointWidth) {
    const double scale = image.pixelWidth() / pointWidth;
    return platform::Color::fromPixel(
        image.pixelAt(static_cast<int>(std::lround(x * scale)), static_cast<int>(std::lround(y * scale))));
}

double distance(const platform::Color& a, const platform::Color& b) {
    return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
}

int peak(const platform::testing::MonoSound& sound, double from, double to) {
    const auto at = [&](double seconds) {
        return std::min(sound.samples.size(), static_cast<std::size_t>(seconds * sound.rate));
    };
    int loudest = 0;
    for (std::size_t i = at(from); i < at(to); ++i)
        loudest = std::max(loudest, std::abs(static_cast<int>(sound.samples[i])));
    return loudest;
}

TEST(ToiletWithoutGlTest, TheToiletControlNamesTheMissingLibraryAndTheSceneGoesOn) {
    for (const Device& device : kDevices) {
        SCOPED_TRACE(device.name);
        platform::testing::ScratchFolder scratch;
        const std::string home = scratch.file("home");
        // The first start's prompts, the scene at rest, the toilet control, the alert's OK, a poke.
        const std::string script =
            std::string("0.5 tap-title OK\n1.0 tap-title NO\n5.0 screenshot before.png\n") + "6.0 tap " +
            device.toilet + "\n7.0 screenshot alert.png\n7.5 tap-title OK\n" +
            "8.5 screenshot back.png\n9.0 tap " + device.head + "\n";
        platform::FileSystem::writeTextAtomically(scratch.file("run.script"), script);
        const auto run = platform::testing::runCommand(
            "cd " + quoted(scratch.path().string()) + " && LD_LIBRARY_PATH=" + quoted(MISSING_GL_DIR) +
            " XDG_STATE_HOME=" + quoted(scratch.file("state")) + " " + quoted(TUFTIN_PROGRAM) +
            " --headless --bundle " + quoted(TUFTIN_BUNDLE_DIR) + " --home " + quoted(home) +
            " --store-dir " + quoted(scratch.file("store")) +
            " --speaker speaker.wav --script run.script --seconds 10.5 " + device.options);
        // A run whose alert never showed ends at its OK with code 2; one that opened the game, with 1.
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(platform::FileSystem::readText(home + "/tuftin.log").value_or("").find("libEGL.so.1"),
                  std::string::npos);

        const auto before = platform::Image::fromFile(scratch.file("before.png"));
        const auto alert = platform::Image::fromFile(scratch.file("alert.png"));
        const auto back = platform::Image::fromFile(scratch.file("back.png"));
        ASSERT_TRUE(before && alert && back);
        const auto red = [&](const platform::Image& shot) {
            return colourAt(shot, device.redX, device.redY, device.width);
        };
        EXPECT_GT(distance(red(*alert), red(*before)), 0.2) << "the alert dims the scene";
        EXPECT_LT(distance(red(*back), red(*before)), 0.02) << "its OK leaves the scene as it was";

        platform::testing::MonoSound sound;
        ASSERT_EQ(platform::testing::readMono16(scratch.file("speaker.wav"), sound), 0);
        EXPECT_GT(peak(sound, 9.0, 10.5), 1000) << "a poke on the scene plays";
    }
}

} // namespace
