#pragma once

// A UI fixture for the shell's widgets: the generated bundle as the main bundle, the fixed text
// measurer, and the shell's per-run state reset after each test. Tests switch devices and
// languages with useDevice and may point the bundle at a folder of fixture images.

#include "shell/ShellState.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Image.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/UiTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class WidgetTest : public platform::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
        useFixedTextMeasurer();
    }

    void TearDown() override {
        resetShellStateForTesting();
        platform::Bundle::resetMain();
        UiTest::TearDown();
    }

    static void useDevice(platform::DeviceProfile::Kind kind, std::vector<std::string> languages = {"en"}) {
        platform::DeviceProfile profile(kind);
        profile.setPreferredLanguages(std::move(languages));
        platform::DeviceProfile::setCurrent(profile);
    }

    // Makes a bundle folder of its own the main bundle; images are added with addFixtureImage.
    void useFixtureBundle() {
        std::filesystem::create_directories(scratch_.file("bundle"));
        platform::Bundle::setMainPath(scratch_.file("bundle"));
    }
    // A flat picture of the colour written into the fixture bundle under the file name.
    void addFixtureImage(const std::string& fileName, int pixelWidth, int pixelHeight,
                         platform::Color color = platform::Color::white()) {
        addFixtureImage(fileName, *platform::Image::filled(pixelWidth, pixelHeight, color));
    }
    void addFixtureImage(const std::string& fileName, const platform::Image& image) {
        ASSERT_TRUE(platform::FileSystem::writeFileAtomically(scratch_.file("bundle/" + fileName),
                                                              image.encodePng()));
    }

private:
    platform::testing::ScratchFolder scratch_;
};

// Same pixel size and the same pixels.
inline bool samePixels(const platform::Image& a, const platform::Image& b) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
        return false;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x)
            if (a.pixelAt(x, y) != b.pixelAt(x, y))
                return false;
    return true;
}
