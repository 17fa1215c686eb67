/*
 * Checks how the roll view picks the picture for its paper and when it draws. Progress, as
 * unlocked puzzles and a mask of revealed parts, gives an index; the index gives a built-in file
 * name, and an even index lets a loadable download take its place. The view settles this while it
 * is being made, so bundle, renderer factory, status and download must be in place before
 * initWithFrame. The null renderer keeps the paper and a frame count, which the tests read back
 * through the factory.
 */
#include "../MinigamesHomeTest.h"

#include "character/TuftinCharacterStatus.h"
#include "minigames/MinigamesGlobals.h"
#include "minigames/TuftinResourceManager.h"
#include "minigames/toilet/OpenGLView.h"
#include "shell/ShellGlobals.h"
#include "shell/VessioAppDelegate.h"
#include "store/StoreGlobals.h"

#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/core/Terminate.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/Services.h"
#include "platform/graphics/Image.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/ui/app/Application.h"

#include <gtest/gtest.h>

namespace {

platform::Data jpeg(int width, int height, platform::Color color) {
    return platform::Image::filled(width, height, color)->encodeJpeg(0.9);
}

class RollPictureTest : public MinigamesHomeTest {
protected:
    void SetUp() override {
        MinigamesHomeTest::SetUp();
        platform::Bundle::setMainPath(bundle_.path().string());
        // Just three pictures go into the scratch bundle; the missing-picture test relies on the
        // others not being there.
        for (const char* name : {"ToiletPaper_01_1.jpg", "ToiletPaper_04_2.jpg", "rola_vrh_256.jpg"})
            write(bundle_.path().string() + "/" + name, jpeg(256, 256, platform::Color{0.2, 0.4, 0.9, 1}));
        factory_ = std::make_shared<NullRollRenderer::Factory>();
        platform::Services::install<RollRendererFactory>(factory_);
        status_ = TuftinCharacterStatus::loadStatus();
        app_->setCharacterStatus(status_);
    }
    void TearDown() override {
        platform::resetTerminateHook();
        platform::Services::reset();
        platform::Bundle::resetMain();
        MinigamesHomeTest::TearDown();
    }
    // ASSERT_TRUE returns from this helper only; the caller runs on with the failure recorded.
    static void write(const std::string& path, const platform::Data& bytes) {
        ASSERT_TRUE(platform::FileSystem::writeFileAtomically(path, bytes));
    }
    void progress(unsigned unlocked, unsigned mask) {
        status_->setUnlockedPuzzles(unlocked);
        status_->setRevealedPuzzleParts(mask);
    }

    platform::testing::ScratchFolder bundle_;
    std::shared_ptr<NullRollRenderer::Factory> factory_;
    std::shared_ptr<TuftinCharacterStatus> status_;
};

TEST_F(RollPictureTest, IndexAndNames) {
    EXPECT_EQ(OpenGLView::builtInPictureName(0), "ToiletPaper_01_1.jpg");
    EXPECT_EQ(OpenGLView::builtInPictureName(9), "ToiletPaper_10_1.jpg");
    EXPECT_EQ(OpenGLView::builtInPictureName(13), "ToiletPaper_04_2.jpg");
    EXPECT_EQ(OpenGLView::builtInPictureName(49), "ToiletPaper_10_5.jpg");
    EXPECT_EQ(OpenGLView::pictureIndex(0, 0), 0u);
    // Nine per unlocked puzzle plus one per set bit of the mask: 1 * 9 + 4 = 13. The name then
    // takes 13 mod 10 + 1 = 4 and 13 / 10 + 1 = 2, hence 04_2.
    EXPECT_EQ(OpenGLView::pictureIndex(1, 0b1111), 13u);
    EXPECT_EQ(OpenGLView::pictureIndex(65, 0), 35u);     // 585 mod 50
    // 495 has eight bits set, so the sum is 62, which wraps at 50 to 12.
    EXPECT_EQ(OpenGLView::pictureIndex(6, 495), 12u);    // 8 + 54
}

TEST_F(RollPictureTest, ADownloadReplacesEveryEvenIndexWhenItLoads) {
    const auto download = TuftinResourceManager::getToiletPaperPath();
    const auto whole = jpeg(300, 200, platform::Color{1, 0, 0, 1});
    // Starts like the valid file but ends halfway, so it can't be accepted on its first bytes
    // alone.
    auto cut = whole;
    cut.resize(whole.size() / 2);
    const struct {
        const char* name;
        unsigned unlocked;
        unsigned mask;
        std::optional<platform::Data> file;
        bool wantDownload;
        std::string builtIn;
    } cases[] = {
        {"index 0, no download", 0, 0, std::nullopt, false, "ToiletPaper_01_1.jpg"},
        {"index 0, a download", 0, 0, whole, true, ""},
        {"index 13, a download", 1, 0b1111, whole, false, "ToiletPaper_04_2.jpg"},
        {"truncated", 0, 0, cut, false, "ToiletPaper_01_1.jpg"},
        {"oversized", 0, 0, jpeg(4100, 8, platform::Color{1, 0, 0, 1}), false, "ToiletPaper_01_1.jpg"},
        {"not an image", 0, 0, platform::Data{'<', 'h', 't', 'm', 'l', '>'}, false, "ToiletPaper_01_1.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the file of the pass before, so a case without a download really runs without
        // one.
        platform::FileSystem::removeItem(download);
        if (c.file)
            write(download, *c.file);
        progress(c.unlocked, c.mask);
        auto view = OpenGLView::initWithFrame(platform::Rect::make(0, 0, 320, 568));
        auto* renderer = factory_->lastMade;
        ASSERT_NE(renderer, nullptr);
        ASSERT_TRUE(renderer->paper);
        if (c.wantDownload) {
            EXPECT_EQ(view->paperPictureName(), download);
            // Drawn into the square the phone asked for.
            EXPECT_EQ(renderer->paper->pixelWidth(), 256);
            EXPECT_EQ(renderer->paper->pixelHeight(), 256);
        } else {
            EXPECT_EQ(view->paperPictureName(), c.builtIn);
        }
        view->stop();
    }
}

TEST_F(RollPictureTest, AMissingBuiltInPictureEndsTheProcess) {
    int code = 0;
    // The hook takes the exit code and the call then throws TerminateCalled, so the test can go on
    // past a failure that would end the process.
    platform::setTerminateHook([&](int c) { code = c; });
    std::vector<std::string> lines;
    auto sink = platform::Log::addSink([&](platform::LogLevel, const std::string& text) { lines.push_back(text); });
    // 18 is even, so a download would take the place of the built-in picture; the home must hold
    // none here.
    progress(2, 0); // index 18: "ToiletPaper_09_2.jpg" is not in the bundle
    EXPECT_THROW(OpenGLView::initWithFrame(platform::Rect::make(0, 0, 320, 568)), platform::TerminateCalled);
    // The sink holds a reference to lines, so it must be removed before lines goes out of scope.
    platform::Log::removeSink(sink);
    EXPECT_EQ(code, 1);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Failed to load image ToiletPaper_09_2.jpg"), lines.end());
}

TEST_F(RollPictureTest, FramesComeFromTheDisplayLinkAndStopWithIt) {
    progress(0, 0);
    auto view = OpenGLView::initWithFrame(platform::Rect::make(0, 0, 320, 568));
    auto* renderer = factory_->lastMade;
    EXPECT_EQ(renderer->frames, 1) << "the fresh roll is drawn at once";
    EXPECT_EQ(view->state().draggedPaper(), 0);
    runFor(1.0);
    EXPECT_EQ(renderer->frames, 31);
    view->setVelocity(3000);
    runFor(1.0 / 30);
    EXPECT_TRUE(view->startRolling());
    EXPECT_GT(renderer->last.draggedPaper, 0);
    view->setRenderScene(false);
    runFor(1.0);
    // The first frame, 30 from the first second and one from the 1/30 s after setVelocity make 32;
    // with the scene off, a full second adds none.
    EXPECT_EQ(renderer->frames, 32);
    // Drawing is allowed again before stop, so the unchanged count below is due to the stopped
    // link and not to the scene flag.
    view->setRenderScene(true);
    view->stop();
    EXPECT_FALSE(view->displayLink()->isScheduled());
    runFor(1.0);
    EXPECT_EQ(renderer->frames, 32);
}

} // namespace
