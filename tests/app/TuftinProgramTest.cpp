#include "app/TuftinProgram.h"
#include "app/PlaceholderViewController.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/graphics/Image.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiState.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace platform;

namespace {

class TuftinProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousHome_ = Sandbox::home();
        scope_ = std::make_unique<ManualClockScope>();
    }
    void TearDown() override {
        scope_.reset();
        resetUiStateForTesting();
        Services::reset();
        DeviceProfile::resetCurrent();
        Bundle::resetMain();
        Sandbox::setHome(previousHome_);
    }
    int run(TuftinProgram& program, std::vector<std::string> args) {
        args.insert(args.begin(), {"--home", folder.file("home"), "--headless"});
        return program.run(args);
    }
    std::shared_ptr<PlaceholderViewController> placeholder(const TuftinProgram& program) {
        return std::dynamic_pointer_cast<PlaceholderViewController>(program.rootViewController());
    }
    std::string writeScript(const std::string& text) {
        const auto path = folder.file("script.txt");
        FileSystem::writeTextAtomically(path, text);
        return path;
    }

    platform::testing::ScratchFolder folder;

private:
    std::string previousHome_;
    std::unique_ptr<ManualClockScope> scope_;
};

TEST_F(TuftinProgramTest, HeadlessRunsRenderThePlaceholderAtEachDevicesPixelSize) {
    struct Case {
        std::vector<std::string> device;
        int width;
        int height;
    };
    const Case cases[] = {
        {{"--device", "iphone"}, 320, 480},   {{"--device", "iphone", "--retina"}, 640, 960},
        {{"--device", "iphone5"}, 640, 1136}, {{}, 640, 1136},
        {{"--device", "ipad"}, 768, 1024},    {{"--device", "ipad", "--retina"}, 1536, 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        TuftinProgram program;
        const auto shot = folder.file("shot.png");
        std::vector<std::string> args = c.device;
        args.insert(args.end(), {"--seconds", "0.5", "--screenshot", shot});
        ASSERT_EQ(run(program, args), 0);
        EXPECT_TRUE(program.ranHeadless());
        auto image = Image::fromFile(shot);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->pixelWidth(), c.width);
        EXPECT_EQ(image->pixelHeight(), c.height);
        // The placeholder's background, not black, fills the corner.
        EXPECT_EQ(image->pixelAt(2, 2), Color::rgb255(40, 120, 140).toPixel());
        resetUiStateForTesting();
    }
}

TEST_F(TuftinProgramTest, AScriptedTapRunsTheButtonsActionAndADragMovesTheSquare) {
    const auto shot = folder.file("after.png");
    // The 4-inch phone: the button spans 80..240 x 255.6..305.6, the square is centred at (160, 427.6).
    const auto script = writeScript("0.5 tap 160 280\n1.0 tap-title Tap me\n"
                                    "1.5 drag 160 427.6 60 327.6 0.5\n2.5 screenshot " +
                                    shot + "\n");
    TuftinProgram program;
    ASSERT_EQ(run(program, {"--script", script, "--seconds", "3"}), 0);
    auto root = placeholder(program);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tapCount(), 2);
    EXPECT_EQ(root->statusLabel()->text(), "Tapped 2 times");
    EXPECT_NEAR(root->draggable()->center().x, 60, 1e-6);
    EXPECT_NEAR(root->draggable()->center().y, 327.6, 1e-6);
    EXPECT_NE(Image::fromFile(shot), nullptr);
}

TEST_F(TuftinProgramTest, AMissingButtonFailsTheRunWithCodeOne) {
    const auto script = writeScript("0.1 tap-title Nowhere\n");
    TuftinProgram program;
    EXPECT_EQ(run(program, {"--script", script, "--seconds", "0.5"}), 1);
}

TEST_F(TuftinProgramTest, BadOptionsAndUnreadableFilesExitWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--device", "watch"},
        {"--script", folder.file("missing.txt")},
        {"--mic", folder.file("missing.wav")},
        {"--bundle", folder.file("no-bundle")},
        {"--seconds"},
    };
    for (const auto& args : cases) {
        TuftinProgram program;
        EXPECT_EQ(run(program, args), 2);
        EXPECT_EQ(program.window(), nullptr);
    }
    const auto bad = writeScript("1 tap 1\n");
    TuftinProgram program;
    EXPECT_EQ(run(program, {"--script", bad}), 2);
}

// The real program under Xvfb: a window named Tuftin is listed and the screenshot is written.
TEST(TuftinWindowTest, OpensAnXWindowUnderXvfb) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xwininfo >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or xwininfo is not installed";
    platform::testing::ScratchFolder folder;
    const std::string shot = folder.file("window.png");
    // The window is looked for until it shows (a loaded machine may take more than a second to
    // open it), for as long as the program runs.
    const std::string command =
        "xvfb-run -a sh -c '" + std::string(TUFTIN_PROGRAM) + " --home " + folder.file("home") +
        " --seconds 5 --screenshot " + shot +
        " & i=0; while [ $i -lt 40 ]; do xwininfo -root -tree | grep -i tuftin && break;"
        " i=$((i+1)); sleep 0.1; done; wait' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    ::pclose(pipe);
    EXPECT_NE(output.find("\"Tuftin\""), std::string::npos) << output;
    auto image = Image::fromFile(shot);
    ASSERT_NE(image, nullptr) << output;
    EXPECT_EQ(image->pixelWidth(), 640);
    EXPECT_EQ(image->pixelHeight(), 1136);
}

} // namespace
