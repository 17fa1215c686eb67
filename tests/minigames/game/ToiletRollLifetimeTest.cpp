// The toilet game screen with the GLES roll on Mesa's surfaceless EGL, opened and closed by its
// close button as a user does: the roll shows within half a second, every game leaves nothing of
// its roll behind, and a resigned application draws no roll frames.

#include "../screens/ScreensFixture.h"

#include "minigames/toilet/GlesRollRenderer.h"

#include "platform/analytics/AnalyticsSimulator.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/gl/EglContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PixelBuffer.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace minigames_test {
namespace {

// Runs the screen with the GLES roll renderer and gives the tests ways to open it, close it by
// touch and look for leftovers: live contexts, driver threads and pooled canvas memory.
class ToiletRollLifetimeTest : public ScreensFixture {
protected:
    // The variable makes Mesa draw in software, so it has to be set before the first context loads
    // a driver.
    void SetUp() override {
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        ScreensFixture::SetUp();
        std::string why;
        // A trial context: where EGL is not available the tests are skipped with the reason
        // instead of failing.
        if (!platform::EglContext::create(&why))
            GTEST_SKIP() << "EGL cannot be initialised: " << why;
        // The renderer factory has to be installed before a screen is opened, as the screen makes
        // its roll on the way up.
        platform::Services::install<RollRendererFactory>(std::make_shared<GlesRollRenderer::Factory>());
        platform::Services::install<platform::AnalyticsService>(std::make_shared<platform::AnalyticsSimulator>());
    }

    std::shared_ptr<TuftinToiletViewController> open() {
        auto toilet = TuftinToiletViewController::initWithDelegate({});
        navigation_->pushViewController(toilet, true);
        return toilet;
    }
    // Threads of the software rasteriser ("llvmpipe-0" ...).
    static int driverThreads() {
        int count = 0;
        // Linux lists the threads of a process in /proc/self/task, with the name of each in its
        // comm file. A thread that ends between the listing and the read fails getline and is not
        // counted.
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            std::ifstream comm(task.path() / "comm");
            std::string name;
            if (std::getline(comm, name) && name.starts_with("llvmpipe"))
                ++count;
        }
        return count;
    }
    void tapClose(const std::shared_ptr<TuftinToiletViewController>& toilet) {
        const auto button = toilet->closeButton();
        // With a null view the conversion gives window coordinates, which the tap needs; it goes
        // to the middle of the button.
        const platform::Rect frame = button->convertRectToView(button->bounds(), nullptr);
        platform::tapAt(window(), {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
    }
};

TEST_F(ToiletRollLifetimeTest, TenGamesEachShowTheRollAtOnceAndLeaveNoneBehind) {
    // Later counts are compared with this one, so a context held from before the games does not
    // upset them.
    const int contextsBefore = platform::EglContext::liveCount();
    for (int game = 0; game < 10; ++game) {
        SCOPED_TRACE(game);
        auto toilet = open();
        runFor(0.5);
        ASSERT_TRUE(toilet->glView());
        const auto roll = toilet->glView()->layerContents();
        ASSERT_TRUE(roll) << "the roll is drawn within 0.5 s of the screen";
        EXPECT_EQ(roll->pixelWidth(), 480) << "the 240-point roll view at the phone's scale 2";
        EXPECT_EQ(platform::EglContext::liveCount(), contextsBefore + 1);
        // llvmpipe takes its thread count from LP_NUM_THREADS. The limit of two is checked when
        // the variable is unset or 2; a run started with 4 would rightly have more.
        if (!::getenv("LP_NUM_THREADS") || std::string(::getenv("LP_NUM_THREADS")) == "2") {
            EXPECT_LE(driverThreads(), 2) << "two drawing threads, not one a core";
        }
        if (game % 2)
            runFor(3); // a game that ran a while, its strip swaying
        // Weak pointers are taken before the tap, and the test drops its own reference after it.
        // If one does not expire, something else still owns the object, for example a timer or a
        // callback.
        std::weak_ptr<TuftinToiletViewController> screen = toilet;
        std::weak_ptr<OpenGLView> view = toilet->glView();
        tapClose(toilet);
        toilet.reset();
        // Gives the animated pop time to finish, since the navigation holds the screen until then.
        runFor(1);
        ASSERT_EQ(top(), root_) << "the close button pops the screen";
        EXPECT_TRUE(screen.expired()) << "the closed screen is freed";
        EXPECT_TRUE(view.expired()) << "its roll view is freed";
        EXPECT_EQ(platform::EglContext::liveCount(), contextsBefore) << "with its context and its buffers";
        EXPECT_EQ(driverThreads(), 0) << "the driver's drawing threads end with the game";
        EXPECT_EQ(platform::PixelBuffer::pooledBytes(), 0u) << "the canvases of its frames are handed back";
    }
}

TEST_F(ToiletRollLifetimeTest, AResignedApplicationDrawsNoRollFramesUntilItIsActiveAgain) {
    auto toilet = open();
    runFor(1);
    // The roll is in motion when the notification comes, so new frames would follow if drawing
    // went on.
    fling();
    runFor(0.2);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(platform::kApplicationWillResignActiveNotification);
    runFor(0.1);
    // Taken 0.1 s after the notification, so a frame already under way has landed. Contents are
    // compared by pointer below, where a newly drawn frame is a different image.
    const auto resigned = toilet->glView()->layerContents();
    ASSERT_TRUE(resigned);
    runFor(2);
    EXPECT_EQ(toilet->glView()->layerContents(), resigned) << "no frame while the window is minimized";
    EXPECT_TRUE(toilet->glView()->displayLink()->isPaused());

    center.post(platform::kApplicationDidBecomeActiveNotification);
    runFor(0.2);
    EXPECT_NE(toilet->glView()->layerContents(), resigned) << "the restarted game draws its full roll";
    EXPECT_FALSE(toilet->glView()->displayLink()->isPaused());
    // Closes the game here, so that the screen is popped before the fixture is torn down.
    toilet->close();
    runFor(1);
}

} // namespace
} // namespace minigames_test
