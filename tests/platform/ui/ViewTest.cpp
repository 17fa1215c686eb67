/*
 * Checks a view's geometry, its place in the tree, hit testing, layout, window membership and
 * animation timing, and how content modes place content. The tests build small trees of views and
 * read their state back, with a counting subclass where the number of calls matters. Frames and
 * points that pass through a rotation are compared within 1e-9, because the sine and cosine of a
 * quarter turn are not exact in floating point. The window and the clock come from the fixture,
 * and the content mode test does without both.
 */
#include "platform/ui/View.h"

#include "platform/ui/Window.h"

#include "platform/testing/UiTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace platform;

namespace {

class ViewTest : public UiTest {};

class CountingView : public View {
public:
    using View::View;
    void layoutSubviews() override { ++layouts; }
    // Called on entering and on leaving a window, so a round trip counts two.
    void didMoveToWindow() override { ++windowMoves; }
    int layouts = 0;
    int windowMoves = 0;
};

// A failure is reported at the lines in here, not at the caller's, so look at the printed values
// to tell which call it was.
void expectNear(Point actual, Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

TEST_F(ViewTest, FrameCentreAndBoundsFollowEachOther) {
    auto v = View::create(Rect::make(10, 20, 100, 50));
    // The middle of the frame: 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45.
    EXPECT_EQ(v->center(), (Point{60, 45}));
    EXPECT_EQ(v->bounds(), Rect::make(0, 0, 100, 50));
    v->setCenter({0, 0});
    EXPECT_EQ(v->frame(), Rect::make(-50, -25, 100, 50));
    v->setBounds(Rect::make(5, 5, 20, 10));
    // The new size is laid about the unchanged centre (0, 0), giving -20 / 2 = -10 and -10 / 2 =
    // -5. The bounds origin (5, 5) has no effect on the frame.
    EXPECT_EQ(v->frame(), Rect::make(-10, -5, 20, 10));
    // A transform changes the frame, not the bounds; setting the frame keeps the transform.
    v->setTransform(AffineTransform::scaling(2, 3));
    // 20 * 2 = 40 wide and 10 * 3 = 30 high, still centred on (0, 0).
    EXPECT_EQ(v->frame(), Rect::make(-20, -15, 40, 30));
    EXPECT_EQ(v->bounds().size, (Size{20, 10}));
    v->setFrame(Rect::null());
    // A null frame is ignored, so the centre stays where it was.
    EXPECT_EQ(v->center(), (Point{0, 0}));
}

TEST_F(ViewTest, SubviewsAreOrderedAndReparented) {
    auto parent = View::create();
    auto a = View::create();
    auto b = View::create();
    auto c = View::create();
    parent->addSubview(a);
    parent->addSubview(b);
    // Index 0 is the back of the stack, and the last subview is the front.
    parent->insertSubview(c, 0);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{c, a, b}));
    parent->bringSubviewToFront(c);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{a, b, c}));
    parent->sendSubviewToBack(b);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{b, a, c}));
    // Above means directly after the sibling in the list, so b leaves the back and lands behind
    // c's index.
    parent->insertSubviewAbove(b, c);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{a, c, b}));
    parent->insertSubviewBelow(b, a);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{b, a, c}));
    // Adding again moves to the front without duplicating.
    parent->addSubview(b);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{a, c, b}));

    auto other = View::create();
    // Adding a to another parent also takes it out of the first one, so it never has two.
    other->addSubview(a);
    EXPECT_EQ(a->superview(), other);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{c, b}));
    // No cycles: a view never goes under its own descendant.
    a->addSubview(other);
    // a already sits under other, so adding other to a was refused and changed nothing.
    EXPECT_EQ(other->superview(), nullptr);
    a->removeFromSuperview();
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_TRUE(other->subviews().empty());
}

TEST_F(ViewTest, SuperviewIsWeakAndSubviewsStrong) {
    std::weak_ptr<View> weakParent;
    auto child = View::create();
    {
        auto parent = View::create();
        weakParent = parent;
        parent->addSubview(child);
    }
    EXPECT_TRUE(weakParent.expired());
    // The child only refers to its parent weakly, so once the parent is gone it reports null.
    EXPECT_EQ(child->superview(), nullptr);

    auto parent = View::create();
    std::weak_ptr<View> weakChild;
    {
        auto held = View::create();
        weakChild = held;
        parent->addSubview(held);
    }
    EXPECT_FALSE(weakChild.expired());
    // The pointer from lock() lives until the end of the statement and keeps the view alive while
    // it removes itself. After that nothing owns it.
    weakChild.lock()->removeFromSuperview();
    EXPECT_TRUE(weakChild.expired());
}

TEST_F(ViewTest, ViewWithTagSearchesDepthFirst) {
    auto root = View::create();
    auto a = View::create();
    auto deep = View::create();
    auto b = View::create();
    a->setTag(1);
    deep->setTag(7);
    b->setTag(7);
    root->addSubview(a);
    a->addSubview(deep);
    root->addSubview(b);
    // deep and b share the tag. deep wins although it is further down, because the whole subtree
    // of a is searched before b.
    EXPECT_EQ(root->viewWithTag(7), deep);
    // The search includes the receiver itself, and 0 is the tag of a view that was never given
    // one.
    EXPECT_EQ(root->viewWithTag(0), root);
    EXPECT_EQ(root->viewWithTag(99), nullptr);
}

TEST_F(ViewTest, ConvertsPointsThroughBoundsOriginsAndTransforms) {
    auto outer = View::create(Rect::make(10, 10, 200, 200));
    auto inner = View::create(Rect::make(20, 30, 40, 40));
    window()->addSubview(outer);
    outer->addSubview(inner);
    // A null view stands for the window here: 10 + 20 = 30 and 10 + 30 = 40.
    expectNear(inner->convertPointToView({0, 0}, nullptr), {30, 40});
    expectNear(inner->convertPointToView({0, 0}, outer.get()), {20, 30});
    expectNear(outer->convertPointFromView({30, 40}, nullptr), {20, 30});

    // Scrolling the outer view (its bounds origin) moves what it shows the other way.
    outer->setBounds(Rect::make(5, 0, 200, 200));
    // The bounds origin is subtracted: 30 - 5 = 25, with y unchanged.
    expectNear(inner->convertPointToView({0, 0}, nullptr), {25, 40});

    // A quarter turn about the centre (40, 50 in the outer view).
    inner->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
    // (20, 20) is the centre of the inner view, so the turn leaves it in place.
    expectNear(inner->convertPointToView({20, 20}, outer.get()), {40, 50});
    // This point is 20 to the right of the centre. The turn puts it 20 below instead, at (40, 50 +
    // 20).
    expectNear(inner->convertPointToView({40, 20}, outer.get()), {40, 70});
    expectNear(inner->convertPointFromView({40, 70}, outer.get()), {40, 20});
    // The upper half of the inner view becomes its right half once turned, so the converted
    // rectangle spans x from 40 to 60.
    const Rect r = inner->convertRectToView(Rect::make(0, 0, 40, 20), outer.get());
    EXPECT_NEAR(r.minX(), 40, 1e-9);
    EXPECT_NEAR(r.maxX(), 60, 1e-9);
}

TEST_F(ViewTest, HitTestingIsHalfOpenAndFrontFirst) {
    auto root = View::create(Rect::make(0, 0, 100, 100));
    auto left = View::create(Rect::make(0, 0, 50, 100));
    auto right = View::create(Rect::make(50, 0, 50, 100));
    auto overlap = View::create(Rect::make(40, 40, 20, 20));
    root->addSubview(left);
    root->addSubview(right);
    root->addSubview(overlap);

    struct Case {
        Point p;
        std::shared_ptr<View> expected;
    };
    // The minimum edges belong to a view and the maximum edges do not: x = 50 is outside left but
    // inside right, and (60, 60) is just outside overlap. Points outside root give null.
    const Case cases[] = {
        {{0, 0}, left},
        {{49.999, 10}, left},
        {{50, 10}, right},
        {{99.999, 99.999}, right},
        {{100, 50}, nullptr},
        {{50, 100}, nullptr},
        {{-0.001, 5}, nullptr},
        {{40, 40}, overlap},
        {{59.999, 59.999}, overlap},
        {{60, 60}, right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.p.x << ", " << c.p.y);
        EXPECT_EQ(root->hitTest(c.p, nullptr), c.expected);
    }

    // Hidden, non-interactive and nearly transparent views are passed by, with their subtrees.
    overlap->setHidden(true);
    // 45 is less than 50, so the view behind overlap at this point is left.
    EXPECT_EQ(root->hitTest({45, 45}, nullptr), left);
    overlap->setHidden(false);
    overlap->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({45, 45}, nullptr), left);
    overlap->setUserInteractionEnabled(true);
    overlap->setAlpha(0.009);
    EXPECT_EQ(root->hitTest({45, 45}, nullptr), left);
    // The limit itself still counts as touchable: 0.009 is passed by, 0.01 is not.
    overlap->setAlpha(0.01);
    EXPECT_EQ(root->hitTest({45, 45}, nullptr), overlap);

    // A subview outside its parent's bounds is not reached through it.
    auto outside = View::create(Rect::make(90, 90, 40, 40));
    left->addSubview(outside);
    // outside would contain (95, 95), but left ends at x = 50, so the search never goes into its
    // subviews.
    EXPECT_EQ(root->hitTest({95, 95}, nullptr), right);
}

TEST_F(ViewTest, LayoutRunsOncePerChangeTopDown) {
    auto parent = std::make_shared<CountingView>(Rect::make(0, 0, 100, 100));
    auto child = std::make_shared<CountingView>(Rect::make(0, 0, 10, 10));
    parent->addSubview(child);
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->layouts, 1);
    EXPECT_EQ(child->layouts, 1);
    parent->layoutIfNeeded();
    // Nothing has changed since the first pass, so the second call lays out nothing.
    EXPECT_EQ(parent->layouts, 1);
    // Resizing lays out the view and its superview again; moving does not.
    child->setFrame(Rect::make(5, 5, 10, 10));
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->layouts, 1);
    child->setFrame(Rect::make(5, 5, 20, 10));
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->layouts, 2);
    EXPECT_EQ(child->layouts, 2);
}

TEST_F(ViewTest, WindowMovesReachTheWholeSubtree) {
    auto parent = std::make_shared<CountingView>();
    auto child = std::make_shared<CountingView>();
    parent->addSubview(child);
    window()->addSubview(parent);
    EXPECT_EQ(child->window(), window());
    // One and not two: joining a parent that has no window was not a move, so only the parent's
    // arrival in the window counted.
    EXPECT_EQ(child->windowMoves, 1);
    parent->removeFromSuperview();
    EXPECT_EQ(child->window(), nullptr);
    EXPECT_EQ(child->windowMoves, 2);
}

TEST_F(ViewTest, ChangesBumpTheWindowsDisplayGeneration) {
    auto v = View::create(Rect::make(0, 0, 10, 10));
    window()->addSubview(v);
    // Read after the view is added, so that only the alpha change can account for the growth.
    const auto before = window()->displayGeneration();
    v->setAlpha(0.5);
    EXPECT_GT(window()->displayGeneration(), before);
}

TEST_F(ViewTest, AnimationJumpsAtOnceAndCompletesAfterItsDurationOnTheClock) {
    auto v = View::create(Rect::make(0, 0, 10, 10));
    int completions = 0;
    bool finished = false;
    View::animate(
        0.3, 0.2, [&] { v->setAlpha(0); },
        [&](bool f) {
            ++completions;
            finished = f;
        });
    EXPECT_EQ(v->alpha(), 0);
    // The duration comes first and the delay second: 0.3 + 0.2 = 0.5 seconds, so at 0.499 the
    // completion is still due.
    runFor(0.499);
    EXPECT_EQ(completions, 0);
    runFor(0.001);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finished);
    runFor(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(ViewTest, ZeroLengthAnimationCompletesOnTheNextTurnNotInline) {
    bool done = false;
    View::animate(
        0, [] {}, [&](bool) { done = true; });
    // Even with no duration and no changes the completion is put off, so a caller can finish its
    // own work before it runs.
    EXPECT_FALSE(done);
    runUntilIdle();
    EXPECT_TRUE(done);
}

TEST(ContentModeTest, PlacesContentInBounds) {
    const Rect bounds = Rect::make(10, 10, 100, 50);
    const Size content{20, 10};
    struct Case {
        ContentMode mode;
        Rect expected;
    };
    // The content is 20 by 10, the same shape as the bounds, so aspect fit fills them exactly.
    // Centring gives x = 10 + (100 - 20) / 2 = 50 and y = 10 + (50 - 10) / 2 = 30, and the edge
    // modes replace one or both of these with the edge.
    const Case cases[] = {
        {ContentMode::scaleToFill, bounds},
        {ContentMode::scaleAspectFit, Rect::make(10, 10, 100, 50)},
        {ContentMode::center, Rect::make(50, 30, 20, 10)},
        {ContentMode::top, Rect::make(50, 10, 20, 10)},
        {ContentMode::bottom, Rect::make(50, 50, 20, 10)},
        {ContentMode::left, Rect::make(10, 30, 20, 10)},
        {ContentMode::right, Rect::make(90, 30, 20, 10)},
        {ContentMode::topLeft, Rect::make(10, 10, 20, 10)},
        {ContentMode::bottomRight, Rect::make(90, 50, 20, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_EQ(contentModeRect(c.mode, content, bounds), c.expected);
    }
    // Fit letterboxes, fill overflows, both centred.
    EXPECT_EQ(contentModeRect(ContentMode::scaleAspectFit, {10, 10}, bounds), Rect::make(35, 10, 50, 50));
    // The square content is scaled by 5 to fit the height and by 10 to fill the width. Filling
    // leaves it 100 high in bounds of 50, so y = 10 + (50 - 100) / 2 = -15. Fitting leaves x = 10
    // + (100 - 50) / 2 = 35.
    EXPECT_EQ(contentModeRect(ContentMode::scaleAspectFill, {10, 10}, bounds), Rect::make(10, -15, 100, 100));
}

TEST_F(ViewTest, TheAnchorPointSitsAtTheCentreAndTheTransformTurnsAboutIt) {
    auto parent = View::create(Rect::make(0, 0, 320, 480));
    auto slice = View::create(Rect::make(0, 0, 20, 100));
    parent->addSubview(slice);
    EXPECT_EQ(slice->anchorPoint(), (Point{0.5, 0.5}));
    // Moving the anchor keeps the position; the frame follows.
    slice->setAnchorPoint({0.5, 1});
    // The centre is the anchor's position in the parent. With the anchor at the bottom edge, the
    // whole height of 100 lies above y = 50, so the frame starts at -50.
    EXPECT_EQ(slice->center(), (Point{10, 50}));
    EXPECT_EQ(slice->frame(), Rect::make(0, -50, 20, 100));
    slice->setCenter({160, 240});
    EXPECT_EQ(slice->frame(), Rect::make(150, 140, 20, 100));
    // A quarter turn clockwise about the bottom centre lays the slice to the right of it.
    slice->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
    // Upright, the slice reaches 100 up from the anchor at (160, 240) and 10 to each side. Turned,
    // it reaches 100 to the right and 10 up and down, so x runs from 160 to 260 and y from 230 to
    // 250.
    const Rect turned = slice->frame();
    EXPECT_NEAR(turned.origin.x, 160, 1e-9);
    EXPECT_NEAR(turned.origin.y, 230, 1e-9);
    EXPECT_NEAR(turned.size.width, 100, 1e-9);
    EXPECT_NEAR(turned.size.height, 20, 1e-9);
    // The middle of the slice's top edge lies 100 from the anchor, so it ends up at 160 + 100 =
    // 260 on the anchor's height.
    expectNear(slice->convertPointToView({10, 0}, parent.get()), {260, 240});
    expectNear(slice->convertPointFromView({260, 240}, parent.get()), {10, 0});
    EXPECT_EQ(parent->hitTest({250, 238}, nullptr), slice);
    // This point was inside the upright slice, but the turned one no longer covers it.
    EXPECT_EQ(parent->hitTest({160, 200}, nullptr), parent);
    // Setting the frame places the anchor's share of it at the centre.
    slice->setTransform(AffineTransform::identity());
    slice->setFrame(Rect::make(0, 0, 20, 100));
    // The anchor's share of the frame: 0.5 * 20 = 10 and 1 * 100 = 100.
    EXPECT_EQ(slice->center(), (Point{10, 100}));
}

} // namespace
