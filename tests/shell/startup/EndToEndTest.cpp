// The whole preparation on the generated bundle, one temporary home per device: the device folder
// and the sounds are made, the progress screen is shown the way, and the next launch plans nothing.

#include "StartupTest.h"

#include "shell/startup/QZStartupCharacterBarView.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Image.h"
#include "platform/ui/app/Application.h"

#include <algorithm>

using platform::FileSystem;

// Each test chooses its device before prepare(), because what gets planned depends on the device.
// The check that nothing is planned again comes last, since it resets shared state the earlier
// steps ran on.
class StartupEndToEndTest : public StartupTest {
protected:
    // Plans and runs the preparation as the launch does, with the screen in the key window.
    void prepare() {
        // A fatal assertion in this helper leaves only the helper; the test that called it still
        // goes on to its own checks.
        auto controller = QZConvertOnStartViewController::create();
        ASSERT_TRUE(controller->hasTasksToDo());
        controller->setDelegate(delegate_);
        keyWindow()->setRootViewController(controller);
        // No recording view is set here, so the cast expects the real bar view that the controller
        // provides once it is the root of the window.
        const auto screen =
            std::dynamic_pointer_cast<QZStartupCharacterBarView>(controller->progressCharacterView());
        ASSERT_NE(screen, nullptr);
        controller->startTasks();
        // An alert ends the wait as well, so a failed preparation is reported at once and not
        // after the full 120 seconds.
        ASSERT_TRUE(waitFor([&] { return delegate_->doneCount > 0 || !alerts().empty(); }, 120));
        ASSERT_TRUE(alerts().empty()) << "the preparation failed";
        EXPECT_EQ(delegate_->doneCount, 1);
        EXPECT_FALSE(platform::Application::shared().isIdleTimerDisabled());
        // The screen followed the work.
        EXPECT_GT(screen->lastProgress(), 0.5f);
        EXPECT_LE(screen->lastProgress(), 1.0f);
    }

    void expectNothingPlannedAgain() {
        // The resets imitate a new process. The files made by prepare() stay on disk, and the
        // second controller has to conclude from them that no work is left.
        resetShellStateForTesting();
        SceneGlobals::resetForTesting();
        auto again = QZConvertOnStartViewController::create();
        EXPECT_FALSE(again->hasTasksToDo());
    }

    static void expectSounds() {
        // Every compressed sound of the bundle, the update folder's too, becomes one WAVE file.
        std::size_t compressed = 0;
        // Each match adds one. A name present in both folders would count twice here, while the
        // single output folder can hold it only once.
        for (const char* folder : {"/SoundsM4A", "/update/SoundsM4A"})
            for (const auto& name : FileSystem::contentsOfDirectory(std::string(TUFTIN_BUNDLE_DIR) + folder))
                compressed += name.ends_with(".m4a");
        const auto sounds = FileSystem::contentsOfDirectory(documents("SoundsTuftin"));
        // The lower bound keeps the equality below from passing as 0 == 0 when the bundle folders
        // are empty or not found.
        EXPECT_GE(compressed, 21u);
        EXPECT_EQ(sounds.size(), compressed);
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), "puzzle_finished_short.wav"), sounds.end());
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), "tb_timer_loop.wav"), sounds.end());
    }

    std::shared_ptr<RecordingStartDelegate> delegate_ = std::make_shared<RecordingStartDelegate>();
};

TEST_F(StartupEndToEndTest, ANonRetinaPhoneGetsLowResolutionFrames) {
    useDevice(Kind::Phone);
    prepare();
    expectSounds();
    // The comparison is with the entire listing, so it also proves that the full-resolution folder
    // is gone after the conversion.
    EXPECT_EQ(FileSystem::contentsOfDirectory(documents("Animations")),
              std::vector<std::string>{"AnimationsTuftinLow"});
    auto frame =
        platform::Image::fromFile(documents("Animations/AnimationsTuftinLow/tuftinBlinksD/0000.jpg"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pixelWidth(), 320);
    EXPECT_EQ(frame->pixelHeight(), 480);
    EXPECT_FALSE(FileSystem::exists(temporary("Extract7z")));
    EXPECT_FALSE(FileSystem::exists(temporary("AnimLowRes")));
    expectNothingPlannedAgain();
}

TEST_F(StartupEndToEndTest, ARetinaPhoneGetsTheFramesAsTheyAre) {
    useDevice(Kind::RetinaPhone);
    prepare();
    expectSounds();
    EXPECT_EQ(FileSystem::contentsOfDirectory(documents("Animations")),
              std::vector<std::string>{"AnimationsTuftin"});
    auto frame = platform::Image::fromFile(documents("Animations/AnimationsTuftin/tuftinBlinksD/0000.jpg"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pixelWidth(), 640);
    EXPECT_TRUE(FileSystem::isExcludedFromBackup(documents("Animations/AnimationsTuftin")));
    expectNothingPlannedAgain();
}

TEST_F(StartupEndToEndTest, ATabletGetsItsOwnFrames) {
    useDevice(Kind::Pad);
    prepare();
    expectSounds();
    EXPECT_EQ(FileSystem::contentsOfDirectory(documents("Animations")),
              std::vector<std::string>{"AnimationsTuftinIpad"});
    // The listing above would also match an empty folder, so its contents are checked separately.
    EXPECT_FALSE(FileSystem::contentsOfDirectory(documents("Animations/AnimationsTuftinIpad")).empty());
    expectNothingPlannedAgain();
}
