// The update banner on a machine without a microphone: every launch opens with "Plug in your
// microphone...", and the banner that slides in under it waits until the user's OK has closed it,
// so its "Update Now" can still be touched and opens the update's address.

#include "platform/core/Format.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Geometry.h"
#include "platform/testing/ProgramRuns.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/servers/MakerServer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::Point;

struct Device {
    const char* name;
    const char* options;
    Point wheelClose, newsClose; // the daily wheel's and the news's close buttons, at launch
    Point updateNow;             // the banner's button, below the house banner
};

void PrintTo(const Device& device, std::ostream* out) {
    *out << device.name;
}

const Device kDevices[] = {
    {"iphone", "--device iphone --retina", {300, 20}, {290, 30}, {160, 120}},
    {"ipad", "--device ipad", {728, 40}, {599, 257}, {384, 230}},
};

class UpdateBannerProgramTest : public ::testing::TestWithParam<Device> {
protected:
    void SetUp() override {
        auto grid = platform::FileSystem::readText(DEMO_GRID);
        ASSERT_TRUE(grid);
        const std::string from = R"("checkReward")";
        ASSERT_NE(grid->find(from), std::string::npos);
        grid->replace(grid->find(from), from.size(), R"("updateUrl": "{base}/store/app?ID=100", "checkReward")");
        server_.setGridDocument(*grid);
        server_.gate().open();
        ASSERT_TRUE(server_.start());
        dir_ = scratch_.path().string();
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(dir_ + "/sim.json", R"({"microphone": "none"})"));
    }

    // A run of the same home; answers the app log.
    std::string run(const std::string& script, double seconds) {
        EXPECT_TRUE(platform::FileSystem::writeTextAtomically(dir_ + "/script.txt", script));
        const auto q = platform::testing::quoted;
        const auto result = platform::testing::runCommand(
            "cd " + q(dir_) + " && XDG_STATE_HOME=" + q(dir_ + "/state") + " " + q(TUFTIN_PROGRAM) +
            " --headless --bundle " + q(TUFTIN_BUNDLE_DIR) + " " + GetParam().options + " --home " +
            q(dir_ + "/home") + " --server " + server_.base() + " --simulators sim.json --script script.txt" +
            platform::format(" --seconds %.1f", seconds));
        EXPECT_EQ(result.status, 0) << result.output;
        return platform::FileSystem::readText(dir_ + "/home/tuftin.log").value_or("");
    }

    platform::testing::ScratchFolder scratch_;
    platform::testing::MakerServer server_{platform::testing::MakerServer::defaultFixtures()};
    std::string dir_;
};

TEST_P(UpdateBannerProgramTest, UpdateNowOpensTheLinkAfterTheMicrophoneAlertsOk) {
    const Device& d = GetParam();
    const std::string opened = "open URL " + server_.base() + "/store/app?ID=100";
    auto tap = [](double at, Point p) { return platform::format("%.1f tap %.0f %.0f\n", at, p.x, p.y); };
    // The first launch: the microphone popup's OK, the child-mode question's NO; the grid comes.
    run("0.5 tap-title OK\n1.0 tap-title NO\n", 8);
    // The next: the daily wheel and the news close; the banner slides in under the microphone
    // alert, which the user leaves up well past the banner's ten seconds before the OK.
    const std::string log =
        run(tap(1.0, d.wheelClose) + tap(3.5, d.newsClose) + "25.5 tap-title OK\n" + tap(27.0, d.updateNow), 28);
    EXPECT_NE(log.find(opened), std::string::npos) << "Update Now opened nothing:\n" << log;
}

INSTANTIATE_TEST_SUITE_P(Devices, UpdateBannerProgramTest, ::testing::ValuesIn(kDevices),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
