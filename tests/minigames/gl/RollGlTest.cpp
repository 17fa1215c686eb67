#include "minigames/MinigamesGlobals.h"
#include "minigames/toilet/GlesRollRenderer.h"
#include "minigames/toilet/OpenGLView.h"
#include "minigames/toilet/PaperPhysics.h"
#include "minigames/toilet/RollGameState.h"
#include "shell/ShellGlobals.h"

#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Terminate.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/Services.h"
#include "platform/gl/EglContext.h"
#include "platform/gl/GlProgram.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/ScaledContents.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

struct Rgba {
    int r, g, b, a;
};

Rgba pixel(const platform::Image& image, int x, int y) {
    const std::uint32_t p = image.pixels()[y * image.pixelWidth() + x];
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff),
            static_cast<int>(p >> 24)};
}

class RollGlTest : public platform::ManualClockTest {
protected:
    void SetUp() override {
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1); // a machine's GPU never changes a result
        ManualClockTest::SetUp();
        platform::Log::setWritesToStandardError(false);
        std::string why;
        if (!platform::EglContext::create(&why))
            GTEST_SKIP() << "EGL cannot be initialised: " << why;
        home_.emplace();
        platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
        platform::DeviceProfile::setCurrent(platform::DeviceProfile(platform::DeviceProfile::Kind::RetinaPhone4Inch));
    }
    void TearDown() override {
        platform::resetTerminateHook();
        platform::Services::reset();
        platform::Bundle::resetMain();
        platform::DeviceProfile::resetCurrent();
        MinigamesGlobals::resetForTesting();
        ShellGlobals::resetForTesting();
        home_.reset();
        platform::resetCoreStateForTesting();
        ManualClockTest::TearDown();
    }
    // One frame of a view whose renderer is kept for the probes.
    std::shared_ptr<platform::Image> frameOf(OpenGLView& view) {
        view.render();
        return view.layerContents();
    }

    std::optional<platform::testing::TemporaryHome> home_;
};

TEST_F(RollGlTest, TheSixShadersBuild) {
    auto context = platform::EglContext::create();
    ASSERT_TRUE(context && context->makeCurrent());
    for (const char* name : {"RollTop", "Roll", "RollPaper"}) {
        const auto dir = std::string(TUFTIN_BUNDLE_DIR) + "/" + name;
        auto built = platform::GlProgram::build(*platform::FileSystem::readText(dir + ".vsh"),
                                                *platform::FileSystem::readText(dir + ".fsh"));
        EXPECT_NE(built.program, 0u) << name << ": " << built.log;
    }
    EXPECT_EQ(platform::GlProgram::takeError(), 0u);
}

TEST_F(RollGlTest, AFrameShowsTheLitRollAndItsPaper) {
    auto view = OpenGLView::initWithFrame(platform::Rect::make(0, 0, 320, 568));
    view->stop();
    auto& renderer = static_cast<GlesRollRenderer&>(view->renderer());
    auto first = frameOf(*view);
    ASSERT_TRUE(first);
    EXPECT_EQ(renderer.lastError(), 0u);
    ASSERT_EQ(first->pixelWidth(), 640);
    ASSERT_EQ(first->pixelHeight(), 1136);
    // Transparent around the roll, above it (rows in order after the read-back) and beside it.
    for (auto [x, y] : {std::pair{10, 10}, {630, 1120}, {312, 120}, {20, 446}})
        EXPECT_EQ(pixel(*first, x, y).a, 0) << x << "," << y;
    // The roll around its centre, the paper hanging below it, in picture 0's red.
    EXPECT_EQ(pixel(*first, 312, 300).a, 255);
    const auto paper = pixel(*first, 330, 1000);
    EXPECT_EQ(paper.a, 255);
    EXPECT_GT(paper.r, paper.g + 30);
    EXPECT_GT(paper.r, paper.b + 30);

    // Half a unit of pull scrolls the paper's picture.
    view->setVelocity(30.0f / (1.0f / 30) + 6000.0f / 30);
    auto pulled = frameOf(*view);
    int changed = 0;
    for (int y = 700; y < 1136; ++y) {
        const auto a = pixel(*first, 312, y), b = pixel(*pulled, 312, y);
        changed += (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b)) > 30;
    }
    EXPECT_GT(changed, 10);
    EXPECT_NEAR(view->state().draggedPaper(), 0.5f, 0.01f);
}

TEST_F(RollGlTest, AnEmptyRollIsThinnerAndTheCapTurns) {
    auto view = OpenGLView::initWithFrame(platform::Rect::make(0, 0, 320, 568));
    view->stop();
    auto full = frameOf(*view);
    view->setVelocity(1500); // 0.72 units: the cap turns 65 degrees
    auto turned = frameOf(*view);
    int capChanged = 0;
    for (int y = 300; y < 600; ++y)
        for (int x = 150; x < 260; ++x) {
            const auto a = pixel(*full, x, y), b = pixel(*turned, x, y);
            capChanged += (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b)) > 30;
        }
    EXPECT_GT(capChanged, 20);

    view->setVelocity(400000);
    for (int i = 0; i < 3; ++i)
        view->render();
    ASSERT_FLOAT_EQ(view->state().paperRollHeight(), 0.4f);
    auto thin = frameOf(*view);
    EXPECT_EQ(pixel(*full, 312, 300).a, 255);
    EXPECT_EQ(pixel(*thin, 312, 300).a, 0);
}

TEST_F(RollGlTest, TheCompositorDrawsTheRollUnderOtherViews) {
    auto screen = platform::View::create(platform::Rect::make(0, 0, 320, 568));
    screen->setBackgroundColor(platform::Color::white());
    auto view = OpenGLView::initWithFrame(platform::Rect::make(0, 0, 320, 568));
    view->stop();
    screen->addSubview(view);
    auto button = platform::View::create(platform::Rect::make(0, 0, 320, 100)); // over the roll's top
    button->setBackgroundColor(platform::Color::rgb255(0, 0, 255));
    screen->addSubview(button);
    view->render();
    auto shot = platform::Compositor::renderView(*screen, 2);
    ASSERT_TRUE(shot);
    const auto strip = pixel(*shot, 330, 1000); // the hanging strip, below the roll
    EXPECT_GT(strip.r, strip.g + 30);
    const auto top = pixel(*shot, 312, 100); // the view above the roll
    EXPECT_EQ(top.b, 255);
    EXPECT_EQ(top.r, 0);
    const auto beside = pixel(*shot, 20, 700); // transparent roll view: the white screen shows
    EXPECT_EQ(beside.r, 255);
    EXPECT_EQ(beside.g, 255);
}

// The window shows the phone at one pixel a point: its presenter's frames make the roll draw at
// that size, a quarter of the pixels; a screenshot at the device's scale still gets the roll drawn
// whole at full size, and the small frame is that full frame scaled down, within the rounding of
// the scaling (mean difference of its colour channels over the roll's square).
TEST_F(RollGlTest, FramesAreDrawnAtTheSizeTheWindowShowsAndScreenshotsAtTheDevices) {
    auto window = std::make_shared<platform::Window>(platform::Rect::make(0, 0, 320, 568));
    window->setBackgroundColor(platform::Color::white());
    auto view = OpenGLView::initWithFrame(platform::Rect::make(0, 0, 320, 568));
    view->stop();
    window->addSubview(view);
    platform::Compositor presenter(window);
    view->render();
    ASSERT_EQ(view->layerContents()->pixelWidth(), 640) << "nothing presented yet: the device's size";
    presenter.updateFrame(1);
    EXPECT_EQ(platform::ScaledContents::presentationScale(*window), 1);
    view->setVelocity(1500); // the cap turns, the paper scrolls
    auto small = frameOf(*view);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->pixelWidth(), 320);
    EXPECT_EQ(small->pixelHeight(), 568);

    auto shot = presenter.snapshot(2);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->pixelWidth(), 640);
    auto full = view->contentsAtScale(2);
    ASSERT_EQ(full->pixelWidth(), 640);
    // The screenshot holds the full-size roll (over white) where the view lies.
    for (auto [x, y] : {std::pair{312, 300}, {330, 1000}}) {
        const auto a = pixel(*shot, x, y), b = pixel(*full, x, y);
        EXPECT_EQ(a.a, 255);
        EXPECT_LE(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 3) << x << "," << y;
    }
    // The small frame against the full one averaged over 2 x 2 pixels, around the roll and the strip.
    double difference = 0;
    int count = 0;
    for (int y = 40; y < 568; ++y)
        for (int x = 60; x < 260; ++x) {
            const Rgba s = pixel(*small, x, y);
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const Rgba f = pixel(*full, 2 * x + dx, 2 * y + dy);
                    sum[0] += f.r, sum[1] += f.g, sum[2] += f.b, sum[3] += f.a;
                }
            difference += std::abs(s.r - sum[0] / 4.0) + std::abs(s.g - sum[1] / 4.0) +
                          std::abs(s.b - sum[2] / 4.0) + std::abs(s.a - sum[3] / 4.0);
            count += 4;
        }
    EXPECT_LT(difference / count, 4.0);

    // The window shown at the device's size again: frames at full size.
    presenter.updateFrame(2);
    view->render();
    EXPECT_EQ(view->layerContents()->pixelWidth(), 640);
}

bool samePixels(const platform::Image& a, const platform::Image& b) {
    return a.pixelWidth() == b.pixelWidth() && a.pixelHeight() == b.pixelHeight() &&
           std::memcmp(a.pixels(), b.pixels(), sizeof(std::uint32_t) * a.pixelWidth() * a.pixelHeight()) == 0;
}

// A game played frame by frame into two renderers of one roll view: one draws as the view does,
// redrawing only what changed over the kept roll; the other draws every frame whole, cap, roll and
// strip in turn. Their images must be the same pixels, and whatever a whole frame draws must lie
// within the parts' bounds. On the tall retina phone, the tablet (smaller: not retina) and the
// retina tablet as a desktop window shows it (0.9 pixels a point).
TEST_F(RollGlTest, FramesRedrawOnlyWhatChangedAndEqualWholeFrames) {
    struct Case {
        platform::DeviceProfile::Kind kind;
        double width, height, scale;
        bool tall;
        int frames;
    };
    for (const Case c : {Case{platform::DeviceProfile::Kind::RetinaPhone4Inch, 240, 568, 2, true, 75},
                         Case{platform::DeviceProfile::Kind::Pad, 518, 1024, 1, false, 40},
                         Case{platform::DeviceProfile::Kind::RetinaPad, 518, 1024, 0.9, false, 40}}) {
        SCOPED_TRACE(c.width);
        platform::DeviceProfile::setCurrent(platform::DeviceProfile(c.kind));
        platform::Random::setShared(std::make_shared<platform::DefaultRandom>(11));
        auto paper = platform::Image::fromFile(std::string(TUFTIN_BUNDLE_DIR) + "/ToiletPaper_04_2.jpg");
        auto cap = platform::Image::fromFile(std::string(TUFTIN_BUNDLE_DIR) + "/rola_vrh_256.jpg");
        ASSERT_TRUE(paper && cap);
        GlesRollRenderer drawn, whole;
        whole.setReusesRoll(false);
        for (GlesRollRenderer* r : {&drawn, &whole}) {
            r->setUp(c.width, c.height, c.scale, c.tall);
            r->setPictures(paper, cap);
        }
        const bool tablet = c.kind != platform::DeviceProfile::Kind::RetinaPhone4Inch;
        RollGameState state(tablet, false);
        PaperPhysics physics;
        const auto& bounds = *drawn.bounds();
        const int pixels = drawn.pixelWidth() * drawn.pixelHeight();
        std::shared_ptr<platform::Image> shown;
        int partial = 0, unchanged = 0;
        const double dt = 1.0 / 30;
        for (int i = 0; i < c.frames; ++i) {
            SCOPED_TRACE(i);
            if (i == 3)
                state.setVelocity(6000, i * dt); // the cap turns, the picture scrolls
            if (i == c.frames - 20)
                state.setVelocity(400000, i * dt); // the roll runs empty and the strip drops out
            if (i == c.frames - 18)
                state.setVelocity(0, i * dt); // and the cap stops
            state.step(dt, (i + 1) * dt);
            const RollFrame frame{state.currentRotation(), state.paperRollHeight(), state.draggedPaper(),
                                  state.fallDownPosition(), &physics.vertices()};
            for (int again = 0; again < (i == 0 ? 2 : 1); ++again) {
                if (auto image = drawn.drawFrame(frame))
                    shown = image;
                else
                    ++unchanged;
            }
            const PixelRect redrawn = drawn.lastRedrawn();
            if (!redrawn.isEmpty() && redrawn.width * redrawn.height < pixels)
                ++partial;
            whole.invalidateFrame();
            auto reference = whole.drawFrame(frame);
            ASSERT_TRUE(shown && reference);
            ASSERT_TRUE(samePixels(*shown, *reference)) << "redrawn " << redrawn.x << "," << redrawn.y << " "
                                                        << redrawn.width << "x" << redrawn.height;
            // Nothing drawn outside the bounds (rows of the image run top down, GL's bottom up).
            const PixelRect parts = bounds.roll().united(bounds.strip(frame, physics.vertices()));
            int outside = 0;
            for (int y = 0; y < reference->pixelHeight(); ++y) {
                const int glY = reference->pixelHeight() - 1 - y;
                for (int x = 0; x < reference->pixelWidth(); ++x) {
                    const bool in = x >= parts.x && x < parts.x + parts.width && glY >= parts.y &&
                                    glY < parts.y + parts.height;
                    outside += !in && (reference->pixelAt(x, y) >> 24) != 0;
                }
            }
            EXPECT_EQ(outside, 0);
            physics.step(static_cast<float>(dt));
        }
        EXPECT_EQ(drawn.lastError(), 0u);
        EXPECT_GE(unchanged, 10) << "a frame drawn twice, and the frames after the strip dropped out";
        EXPECT_GT(partial, c.frames / 2) << "the swaying strip redraws only its own part";
        EXPECT_TRUE(state.paperUnrolledInTime() || state.dragged() == state.paperRollLength());
    }
}

TEST_F(RollGlTest, BrokenShadersEndTheProcess) {
    platform::testing::ScratchFolder bundle;
    for (const char* name : {"ToiletPaper_09_1.jpg", "ToiletPaper_01_1.jpg", "rola_vrh_256.jpg"})
        platform::FileSystem::copyItem(std::string(TUFTIN_BUNDLE_DIR) + "/" + name, bundle.path().string() + "/" + name);
    platform::Bundle::setMainPath(bundle.path().string());
    std::vector<std::string> lines;
    auto sink = platform::Log::addSink([&](platform::LogLevel, const std::string& text) { lines.push_back(text); });
    int code = 0;
    platform::setTerminateHook([&](int c) { code = c; });

    EXPECT_THROW(OpenGLView::initWithFrame(platform::Rect::make(0, 0, 320, 568)), platform::TerminateCalled);
    EXPECT_EQ(code, 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("Error loading shader: ", 0), 0u) << lines.back();

    for (const char* name : {"RollTop", "Roll", "RollPaper"})
        for (const char* type : {".vsh", ".fsh"})
            platform::FileSystem::copyItem(std::string(TUFTIN_BUNDLE_DIR) + "/" + name + type,
                                           bundle.path().string() + "/" + name + type);
    platform::FileSystem::writeTextAtomically(bundle.path().string() + "/Roll.fsh", "void main(void) { oops }");
    code = 0;
    lines.clear();
    EXPECT_THROW(OpenGLView::initWithFrame(platform::Rect::make(0, 0, 320, 568)), platform::TerminateCalled);
    EXPECT_EQ(code, 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("error"), std::string::npos) << lines.back();
    platform::Log::removeSink(sink);
}

} // namespace
