#include "platform/ui/Compositor.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include "platform/graphics/Image.h"
#include "platform/testing/UiTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The grey level (0..255) of a pixel's red channel.
int red(std::uint32_t pixel) {
    return static_cast<int>((pixel >> 16) & 0xff);
}
int blue(std::uint32_t pixel) {
    return static_cast<int>(pixel & 0xff);
}

class ViewAnimationTest : public UiTest {
protected:
    // Points are pixels.
    DeviceProfile::Kind deviceKind() const override { return DeviceProfile::Kind::Phone; }

    std::shared_ptr<View> square(Color color, const Rect& frame = Rect::make(0, 0, 100, 100)) {
        auto v = View::create(frame);
        v->setBackgroundColor(color);
        window()->addSubview(v);
        return v;
    }
    // A screenshot's pixel, as a test or the --script screenshot command would save it.
    std::uint32_t shot(int x, int y) { return compositor().snapshot()->pixelAt(x, y); }
    // Made after SetUp made the window; kept, as a presenter keeps its own.
    Compositor& compositor() {
        if (!compositor_)
            compositor_ = std::make_unique<Compositor>(window());
        return *compositor_;
    }

private:
    std::unique_ptr<Compositor> compositor_;
};

TEST_F(ViewAnimationTest, AFadeIsDrawnHalfwayAndATakeOverStartsWhereItIsDrawn) {
    auto v = square(Color::white());
    std::vector<bool> first, second;
    View::animate(1.0, [&] { v->setAlpha(0); }, [&](bool f) { first.push_back(f); });
    EXPECT_EQ(v->alpha(), 0); // the model at once
    EXPECT_EQ(red(shot(50, 50)), 255);
    runFor(0.5);
    EXPECT_NEAR(red(shot(50, 50)), 128, 3); // ease-in-out is half way at half time
    runFor(0.5);
    EXPECT_EQ(red(shot(50, 50)), 0);
    EXPECT_EQ(first, std::vector<bool>{true});
    runFor(1);
    EXPECT_EQ(first, std::vector<bool>{true});

    // Fading out again; half way through, back to 1 over a second, linearly.
    first.clear();
    v->setAlpha(1);
    View::animate(1.0, [&] { v->setAlpha(0); }, [&](bool f) { first.push_back(f); });
    runFor(0.5);
    View::animate(1.0, 0, View::kAnimationCurveLinear, [&] { v->setAlpha(1); }, [&](bool f) { second.push_back(f); });
    EXPECT_NEAR(red(shot(50, 50)), 128, 3); // no jump
    runUntilIdle();
    EXPECT_EQ(first, std::vector<bool>{false}); // taken over: at once, with NO
    runFor(0.5);
    EXPECT_NEAR(red(shot(50, 50)), 191, 3); // from 0.5 to 1, half way
    EXPECT_TRUE(second.empty());
    runFor(0.5);
    EXPECT_EQ(red(shot(50, 50)), 255);
    EXPECT_EQ(second, std::vector<bool>{true});
    EXPECT_EQ(first.size(), 1u);
}

TEST_F(ViewAnimationTest, CurvesPlaceAMovingFrame) {
    struct Case {
        const char* name;
        View::AnimationOptions curve;
        double atQuarterMin, atQuarterMax; // x at a quarter of the time
        double atHalf;
    };
    const Case cases[] = {
        {"ease-in-out", View::kAnimationCurveEaseInOut, 5, 20, 50},
        {"ease-in", View::kAnimationCurveEaseIn, 2, 15, 31.5},
        {"ease-out", View::kAnimationCurveEaseOut, 30, 45, 68.5},
        {"linear", View::kAnimationCurveLinear, 25, 25, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = square(Color::white(), Rect::make(0, 0, 10, 10));
        View::animate(2.0, 0, c.curve, [&] { v->setFrame(Rect::make(100, 0, 10, 10)); });
        EXPECT_EQ(v->frame().origin.x, 100);
        runFor(0.5);
        const double quarter = v->presentation().center.x - 5;
        EXPECT_GE(quarter, c.atQuarterMin - 0.5);
        EXPECT_LE(quarter, c.atQuarterMax + 0.5);
        runFor(0.5);
        EXPECT_NEAR(v->presentation().center.x - 5, c.atHalf, 1.0);
        // Drawn where it is presented: the pixel just right of the moving square's left edge.
        const int left = static_cast<int>(std::ceil(v->presentation().center.x - 5));
        EXPECT_EQ(red(shot(left + 1, 5)), 255);
        EXPECT_EQ(red(shot(left - 2, 5)), 0);
        runFor(1.0);
        EXPECT_EQ(v->presentation().center.x, 105);
        EXPECT_FALSE(v->hasRunningAnimations());
        v->removeFromSuperview();
    }
}

TEST_F(ViewAnimationTest, DelayColourTransformAndRedrawing) {
    auto v = square(Color::rgba(1, 0, 0));
    View::animate(1.0, 0.5, View::kAnimationCurveLinear | View::kAnimationBeginFromCurrentState,
                  [&] { v->setBackgroundColor(Color::rgba(0, 0, 1)); v->setTransform(AffineTransform::scaling(0.5, 0.5)); });
    EXPECT_EQ(v->backgroundColor(), Color::rgba(0, 0, 1));
    runFor(0.4); // still waiting: drawn as before
    EXPECT_EQ(red(shot(5, 5)), 255);
    runFor(0.6); // half way
    EXPECT_NEAR(red(shot(50, 50)), 128, 3);
    EXPECT_NEAR(blue(shot(50, 50)), 128, 3);
    EXPECT_EQ(red(shot(5, 5)), 0); // scaled to 0.75 about the centre: 12.5..87.5
    EXPECT_EQ(blue(shot(5, 5)), 0);
    EXPECT_TRUE(compositor().needsFrame());
    runFor(0.5);
    EXPECT_TRUE(compositor().needsFrame()); // the final frame is still to be drawn
    EXPECT_EQ(blue(shot(30, 30)), 255);
    EXPECT_EQ(blue(shot(20, 20)), 0);
    EXPECT_FALSE(compositor().needsFrame());
}

TEST_F(ViewAnimationTest, RemovingAViewStopsItsAnimationsWithNo) {
    auto parent = square(Color::white());
    auto child = View::create(Rect::make(0, 0, 10, 10));
    parent->addSubview(child);
    std::vector<bool> done;
    View::animate(2.0, [&] { child->setCenter({50, 50}); }, [&](bool f) { done.push_back(f); });
    runFor(0.5);
    parent->removeFromSuperview();
    runUntilIdle();
    EXPECT_EQ(done, std::vector<bool>{false});
    EXPECT_FALSE(child->hasRunningAnimations());
    runFor(2);
    EXPECT_EQ(done.size(), 1u);

    // A change outside a block shows at once; a block that changes nothing still completes YES.
    window()->addSubview(parent);
    View::animate(1.0, [&] { parent->setAlpha(0.2); });
    runFor(0.2);
    parent->setAlpha(1);
    EXPECT_EQ(parent->presentation().alpha, 1);
    done.clear();
    View::animate(1.0, [] {}, [&](bool f) { done.push_back(f); });
    runFor(1);
    EXPECT_EQ(done, std::vector<bool>{true});
}

} // namespace
