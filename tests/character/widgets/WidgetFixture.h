#pragma once

// The care widgets' fixture: a window on the manual clock, a temporary home, the generated bundle
// and a device chosen per test. Helpers read pixels of the images the widgets draw.

#include "scene/SceneGlobals.h"
#include "sharing/recording/AnimRecording.h"
#include "shell/foundation/ImageExtras.h"
#include "shell/ShellGlobals.h"

#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/UiTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

class WidgetFixture : public platform::UiTest {
protected:
    using Kind = platform::DeviceProfile::Kind;

    void SetUp() override {
        UiTest::SetUp();
        platform::Log::setWritesToStandardError(false);
        home_.emplace();
        platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
        useFixedTextMeasurer();
    }
    void TearDown() override {
        AnimRecording::resetForTesting();
        SceneGlobals::resetForTesting();
        ShellGlobals::resetForTesting();
        platform::Bundle::resetMain();
        home_.reset();
        platform::resetCoreStateForTesting();
        UiTest::TearDown();
    }

    static void useDevice(Kind kind, const std::string& systemVersion = "7.0") {
        platform::DeviceProfile profile(kind);
        profile.setSystemVersion(systemVersion);
        platform::DeviceProfile::setCurrent(profile);
    }

    // The colour at a point (in points) of an image; clear outside it or for no image.
    static platform::Color colourAt(const std::shared_ptr<platform::Image>& image, double x, double y) {
        if (!image)
            return platform::Color::clear();
        return platform::Color::fromPixel(
            image->pixelAt(int(std::floor(x * image->scale())), int(std::floor(y * image->scale()))));
    }
    static bool samePixels(const std::shared_ptr<platform::Image>& a,
                           const std::shared_ptr<platform::Image>& b) {
        return a && b && a->pixelWidth() == b->pixelWidth() && a->pixelHeight() == b->pixelHeight() &&
               a->encodePng() == b->encodePng();
    }

    std::optional<platform::testing::TemporaryHome> home_;
};
