#pragma once

// The end-to-end runs of this folder: the tuftin program headless on the generated bundle, with a
// scratch home (its keychain and store folder beside it, never the user's), a script written by
// the test, and the speaker written to a file; a run reads its screenshots, its home and what it
// played, as a user would see and hear them.

#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace fullscreen_e2e {

// The colour at a point (in device points) of a screenshot, whatever its scale.
platform::Color colourAt(const platform::Image& image, double x, double y, double pointWidth);
// Within 3 of 255 in each channel.
bool near(const platform::Color& a, const platform::Color& b);

class ProgramRunFixture : public ::testing::Test {
protected:
    std::string home() const { return scratch.file("home"); }
    // A file of the scratch folder with the text; its path.
    std::string write(const std::string& name, const std::string& text) const;
    // Runs the program for the seconds with the options, the script text and the speaker file.
    platform::testing::RunResult tuftin(const std::string& options, const std::string& script,
                                        double seconds) const;

    // A screenshot the run's script took, by its file name.
    std::shared_ptr<platform::Image> shot(const std::string& name) const;
    // The loudest sample the speaker played from one second of the run to another.
    int speakerPeak(double from, double to) const;
    // The toothpaste the home's saved character status holds.
    std::optional<long long> savedToothpaste() const;

    platform::testing::ScratchFolder scratch;
};

} // namespace fullscreen_e2e
