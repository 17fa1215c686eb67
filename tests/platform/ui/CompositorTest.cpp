/*
 * Draws small view trees and checks the outcome by single pixels, by whole frames and by the part
 * that was redrawn. The simpler tests take a snapshot or render one view and probe chosen points,
 * each picked to lie just inside or outside an edge. The later ones keep one compositor alive
 * across changes and compare its frames with a draw that has no history. Order matters there: a
 * first frame brings the compositor up to date, then a view changes, then the next frame shows
 * what was redrawn. Frames come back as raw pointers into a canvas that the next frame at that
 * scale writes over.
 */
#include "platform/ui/Compositor.h"

#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/Window.h"

#include "platform/graphics/Image.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/TouchTesting.h"
#include "platform/testing/UiTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

using namespace platform;

namespace {

// Pixels are 0xAARRGGBB words with alpha in the top byte, so each of these is opaque.
constexpr std::uint32_t kBlack = 0xff000000;
constexpr std::uint32_t kRed = 0xffff0000;
constexpr std::uint32_t kBlue = 0xff0000ff;
constexpr std::uint32_t kGreen = 0xff00ff00;

// Compares channel by channel, because nearness of the whole words means little: 0xff0000ff and
// 0xff000100 differ by one as numbers but by 255 in blue. The default of 2 allows for rounding in
// blending; a difference equal to the tolerance still passes.
bool near(std::uint32_t a, std::uint32_t b, int tolerance = 2) {
    for (int shift : {24, 16, 8, 0}) {
        // The casts to int come before the subtraction, since unsigned 1 - 2 would wrap to a huge
        // value instead of giving -1.
        if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) >
            tolerance)
            return false;
    }
    return true;
}

class CompositorTest : public UiTest {
protected:
    // The non-retina phone keeps pixel coordinates equal to points.
    DeviceProfile::Kind deviceKind() const override { return DeviceProfile::Kind::Phone; }

    // The view comes back detached. Its frame is read in the coordinates of whichever view it is
    // later added to, which is why a child's numbers differ from the window pixels probed for it.
    std::shared_ptr<View> colored(const Rect& frame, Color color) {
        auto v = View::create(frame);
        v->setBackgroundColor(color);
        return v;
    }
};

TEST_F(CompositorTest, DrawsBackgroundsInOrderWithTransformsClipsAndAlpha) {
    auto red = colored(Rect::make(10, 10, 100, 100), Color::rgba(1, 0, 0));
    auto blue = colored(Rect::make(50, 50, 100, 100), Color::rgba(0, 0, 1));
    window()->addSubview(red);
    red->addSubview(blue); // at (60, 60) in the window, overflowing red
    Compositor compositor(window());
    auto image = compositor.snapshot();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), 320);
    EXPECT_EQ(image->pixelHeight(), 480);
    // No view covers this point, so an empty window is expected to come out as opaque black, not
    // transparent.
    EXPECT_TRUE(near(image->pixelAt(5, 5), kBlack));
    EXPECT_TRUE(near(image->pixelAt(20, 20), kRed));
    EXPECT_TRUE(near(image->pixelAt(70, 70), kBlue));
    // Outside red, which ends at 110, but inside blue, which spans 60 to 160 in the window: a
    // child draws past its parent while clipping is off.
    EXPECT_TRUE(near(image->pixelAt(150, 150), kBlue));

    red->setClipsToBounds(true);
    image = compositor.snapshot();
    EXPECT_TRUE(near(image->pixelAt(150, 150), kBlack));
    EXPECT_TRUE(near(image->pixelAt(100, 100), kBlue));

    // Half blue over opaque red leaves 128 of each, hence 0xff800080. The tolerance is 3 here as
    // blending rounds more than a plain fill.
    blue->setAlpha(0.5);
    image = compositor.snapshot();
    EXPECT_TRUE(near(image->pixelAt(100, 100), 0xff800080, 3));
    // Red at 0.5 over black leaves 128 (0x80). Blue's own 0.5 times its parent's 0.5 is 0.25, so
    // red keeps 128 x 0.75 = 96 (0x60) and blue adds 255 x 0.25 = 64 (0x40).
    red->setAlpha(0.5);
    image = compositor.snapshot();
    // Alphas multiply down the tree: blue at 0.25 over red at 0.5 over black.
    EXPECT_TRUE(near(image->pixelAt(100, 100), 0xff600040, 3));
    EXPECT_TRUE(near(image->pixelAt(20, 20), 0xff800000, 3));

    // Blue is hidden and red made opaque again, so the probes below see only the effect of the
    // transform.
    blue->setHidden(true);
    red->setAlpha(1);
    red->setTransform(AffineTransform::scaling(0.5, 0.5)); // about its centre (60, 60): 35..85
    image = compositor.snapshot();
    EXPECT_TRUE(near(image->pixelAt(30, 30), kBlack));
    EXPECT_TRUE(near(image->pixelAt(40, 40), kRed));
    // This point was red before the scaling, so black here shows that the old extent is no longer
    // used.
    EXPECT_TRUE(near(image->pixelAt(90, 90), kBlack));
}

TEST_F(CompositorTest, RoundedCornersAndBordersLieInsideTheBounds) {
    // A red square of 100 with a blue child filling it, corners of 20 and a green border of 4.
    auto red = colored(Rect::make(10, 10, 100, 100), Color::rgba(1, 0, 0));
    // In the window blue spans 40 to 110 both ways. It reaches red's right and bottom edges and
    // its lower right corner, while the top and left 30 points stay red for the edge probes.
    auto blue = colored(Rect::make(30, 30, 70, 70), Color::rgba(0, 0, 1));
    window()->addSubview(red);
    red->addSubview(blue);
    Compositor compositor(window());
    red->setCornerRadius(20);
    auto image = compositor.snapshot();
    // The corner's circle has its centre at (30, 30) and a radius of 20. The middle of this pixel
    // is 18.5 away on both axes, about 26 in all, so it falls outside the curve.
    EXPECT_TRUE(near(image->pixelAt(11, 11), kBlack)) << "the corner is cut off the background";
    EXPECT_TRUE(near(image->pixelAt(30, 12), kRed)) << "the straight edge stays";
    // The mirrored point of the opposite corner is just as far outside the curve, yet blue shows:
    // a corner radius alone shapes the background, not the children.
    EXPECT_TRUE(near(image->pixelAt(108, 108), kBlue)) << "children are not clipped without clipping";

    red->setClipsToBounds(true);
    image = compositor.snapshot();
    EXPECT_TRUE(near(image->pixelAt(108, 108), kBlack)) << "clipping follows the rounded corner";
    EXPECT_TRUE(near(image->pixelAt(60, 60), kBlue));

    // The border takes the outermost 4 points inside the bounds: rows 10 to 13 at the top and
    // columns 106 to 109 at the right. Row 15 is therefore past it and row 9 is before it.
    red->setBorderWidth(4);
    red->setBorderColor(Color::rgba(0, 1, 0));
    image = compositor.snapshot();
    EXPECT_TRUE(near(image->pixelAt(60, 11), kGreen)) << "the border inside the top edge";
    // Blue covers this point too, so green here proves that the border is drawn after the
    // children.
    EXPECT_TRUE(near(image->pixelAt(108, 60), kGreen)) << "over the child at the right edge";
    EXPECT_TRUE(near(image->pixelAt(60, 15), kRed)) << "the border is 4 wide";
    EXPECT_TRUE(near(image->pixelAt(60, 9), kBlack)) << "nothing outside the bounds";
    EXPECT_TRUE(near(image->pixelAt(11, 11), kBlack)) << "the border follows the corner";
}

TEST_F(CompositorTest, FramesAreDrawnOnlyAfterChangesAndReuseOneCanvas) {
    auto v = colored(Rect::make(0, 0, 10, 10), Color::rgba(0, 1, 0));
    window()->addSubview(v);
    Compositor compositor(window());
    EXPECT_TRUE(compositor.needsFrame());
    // The frame is a row-major array of pixels, so the pixel (x, y) is at y * 320 + x at scale 1
    // on this 320 pixel wide device.
    const std::uint32_t* pixels = compositor.renderFrame();
    ASSERT_NE(pixels, nullptr);
    EXPECT_TRUE(near(pixels[5 * 320 + 5], kGreen));
    EXPECT_FALSE(compositor.needsFrame());
    // The frame just drawn was at scale 1, so it doesn't count as up to date for a request at
    // scale 2, though no view has changed.
    EXPECT_TRUE(compositor.needsFrame(2)); // another scale
    v->setCenter({100, 100});
    EXPECT_TRUE(compositor.needsFrame());
    // The same address means the canvas was reused, so what `pixels` shows has changed under the
    // caller. Anyone who needs an old frame must copy it before rendering the next.
    EXPECT_EQ(compositor.renderFrame(), pixels);
    EXPECT_TRUE(near(pixels[100 * 320 + 100], kGreen));
    // The view now covers 95 to 105, and its old place must have been cleared, since a reused
    // canvas still holds the previous frame.
    EXPECT_TRUE(near(pixels[5 * 320 + 5], kBlack));
    // A presenter at twice the density gets a canvas of twice the pixels.
    compositor.renderFrame(2);
    EXPECT_EQ(compositor.pixelWidth(), 640);
    EXPECT_EQ(compositor.pixelHeight(), 960);
}

TEST_F(CompositorTest, RendersAnyViewInItsOwnSpaceAtAScale) {
    // The panel's origin in the window must not show up in the image: the picture starts at the
    // panel's own corner and measures 40 x 20 points times 2.
    auto panel = colored(Rect::make(100, 100, 40, 20), Color::rgba(1, 0, 0));
    auto dot = colored(Rect::make(30, 0, 10, 10), Color::rgba(0, 0, 1));
    panel->addSubview(dot);
    window()->addSubview(panel);
    auto image = Compositor::renderView(*panel, 2);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), 80);
    EXPECT_EQ(image->pixelHeight(), 40);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_TRUE(near(image->pixelAt(2, 30), kRed));
    // The dot's points 30 to 40 by 0 to 10 become pixels 60 to 80 by 0 to 20, which contain (70,
    // 5).
    EXPECT_TRUE(near(image->pixelAt(70, 5), kBlue));
}

TEST_F(CompositorTest, ImageViewsAndLayerContentsFollowTheirContentMode) {
    auto picture = ImageView::create(Rect::make(0, 0, 100, 50));
    // A 10 x 10 picture in 100 x 50 grows by the smaller ratio, 5 rather than 10, and is centred
    // from x = 25 to 75. The four probes lie on both sides of those two edges.
    picture->setImage(Image::filled(10, 10, Color::rgba(0, 1, 0)));
    picture->setContentMode(ContentMode::scaleAspectFit); // 50 x 50 in the middle
    window()->addSubview(picture);
    auto layer = View::create(Rect::make(0, 100, 20, 20));
    layer->setLayerContents(Image::filled(4, 4, Color::rgba(0, 0, 1)));
    window()->addSubview(layer);
    Compositor compositor(window());
    auto image = compositor.snapshot();
    EXPECT_TRUE(near(image->pixelAt(20, 25), kBlack));
    EXPECT_TRUE(near(image->pixelAt(30, 25), kGreen));
    EXPECT_TRUE(near(image->pixelAt(74, 25), kGreen));
    EXPECT_TRUE(near(image->pixelAt(80, 25), kBlack));
    EXPECT_TRUE(near(image->pixelAt(10, 110), kBlue));
}

TEST_F(CompositorTest, LabelsDrawTheirText) {
    auto label = Label::create(Rect::make(0, 0, 200, 40));
    label->setText("WWWW");
    label->setFont(Font::boldSystemFont(30));
    label->setTextColor(Color::white());
    window()->addSubview(label);
    // The compositor is a temporary that is gone after this statement, while the image is read
    // below, so a snapshot must own its pixels rather than borrow the canvas.
    auto image = Compositor(window()).snapshot();
    // Counts pixels whose blue byte is over half, which white text on black gives. The bound of
    // 200 out of 8000 pixels shows that glyphs were drawn without tying the test to the exact
    // shapes of a font.
    int lit = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            lit += (image->pixelAt(x, y) & 0xff) > 128;
    EXPECT_GT(lit, 200);
}

TEST_F(CompositorTest, ScreenshotsHaveTheDevicesPixelSize) {
    struct Case {
        DeviceProfile::Kind kind;
        int width;
        int height;
    };
    const Case cases[] = {
        {DeviceProfile::Kind::Phone, 320, 480},
        {DeviceProfile::Kind::RetinaPhone, 640, 960},
        {DeviceProfile::Kind::RetinaPhone4Inch, 640, 1136},
        {DeviceProfile::Kind::Pad, 768, 1024},
        {DeviceProfile::Kind::RetinaPad, 1536, 2048},
    };
    platform::testing::ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The profile has to be current before the window is created, because Window::create is
        // given no size and the expected pixels follow from the device.
        DeviceProfile::setCurrent(DeviceProfile(c.kind));
        auto w = Window::create();
        w->makeKeyAndVisible();
        const auto path = folder.file("shot.png");
        // Each round writes to the same file name, so a failed write must end the test here;
        // otherwise the picture of the previous device would be read back.
        ASSERT_TRUE(renderWindowToPng(w, path));
        auto image = Image::fromFile(path);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->pixelWidth(), c.width);
        EXPECT_EQ(image->pixelHeight(), c.height);
    }
}

TEST_F(CompositorTest, AViewTurnsAboutItsAnchorPoint) {
    auto root = colored(Rect::make(0, 0, 200, 200), Color::rgba(0, 0, 0));
    auto slice = colored(Rect::make(0, 0, 20, 100), Color::rgba(1, 0, 0));
    // With the anchor at the middle of the bottom edge, the centre set next is where that edge
    // sits: upright, the slice spans x 90 to 110 and y 0 to 100. With y pointing down, a quarter
    // turn sends its upper end to the right, so it then spans x 100 to 200 and y 90 to 110.
    slice->setAnchorPoint({0.5, 1});
    slice->setCenter({100, 100});
    slice->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
    root->addSubview(slice);
    // The root is never added to a window; rendering a view needs only the view itself.
    auto image = Compositor::renderView(*root, 1);
    EXPECT_TRUE(near(image->pixelAt(150, 100), kRed)) << "laid to the right of the anchor";
    EXPECT_TRUE(near(image->pixelAt(100, 50), kBlack)) << "not where it stood upright";
    // Were (100, 100) the slice's middle, the turned slice would span x 50 to 150 and cover this
    // pixel.
    EXPECT_TRUE(near(image->pixelAt(50, 100), kBlack)) << "not turned about its middle";
}

// A picture with a different colour at every pixel, so a pixel drawn from the wrong place shows.
std::shared_ptr<Image> pattern(int width, int height, double scale, std::uint32_t salt) {
    // One factor is widened before multiplying, so the product is computed in std::size_t and not
    // in int.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    // Red follows x, green follows y and blue follows their product, so a shift along either axis
    // changes the colours. The salt moves red and blue, which tells two pictures of one size
    // apart. For x = 1, y = 2 and salt 3, red is 7 + 3, green 10 and blue 2 + 3, giving
    // 0xff0a0a05.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] =
                0xff000000u | ((x * 7 + salt) & 0xff) << 16 | ((y * 5) & 0xff) << 8 | ((x * y + salt) & 0xff);
    return Image::create(width, height, std::move(pixels), scale);
}

// The kept frame against a whole frame of a new compositor: the same pixels, except that inside
// `resampled` (at a fractional scale) a channel may be off by one or two.
bool sameFrame(Compositor& kept, const std::uint32_t* pixels, double scale,
               const std::shared_ptr<Window>& window, Rect resampled = Rect{}) {
    // A new compositor has no earlier frame to build on, so it has to draw everything from the
    // views as they are now. Its frame is borrowed and is read only while `fresh` lives.
    Compositor fresh(window);
    const std::uint32_t* whole = fresh.renderFrame(scale);
    // Sizes are compared first because the loops index both arrays with the kept compositor's
    // width and height.
    if (!whole || fresh.pixelWidth() != kept.pixelWidth() || fresh.pixelHeight() != kept.pixelHeight())
        return false;
    for (int y = 0; y < kept.pixelHeight(); ++y)
        for (int x = 0; x < kept.pixelWidth(); ++x) {
            const std::uint32_t a = whole[y * kept.pixelWidth() + x], b = pixels[y * kept.pixelWidth() + x];
            // The pixel's middle is tested, so a rectangle on whole pixels takes in exactly the
            // pixels it covers. The default empty rectangle contains none, which makes the
            // comparison exact everywhere.
            const bool inside = resampled.contains(Point{x + 0.5, y + 0.5});
            if (a != b && !(inside && near(a, b)))
                return false;
        }
    return true;
}

// New layer contents that differ only in a part are drawn again only there, at a whole-number and
// at a fractional scale, and the frame is the one a whole redraw gives (to the last bit of a
// resampled picture at the fractional scale); any other change, a picture of another size and a
// long run of parts redraw everything. Snapshots stay whole frames.
TEST_F(CompositorTest, ContentsChangedInAPartRedrawOnlyThatPartAndMatchAWholeFrame) {
    // At 2.0 the roll's picture, also at scale 2, maps pixel to pixel; at 1.62 it has to be
    // resampled, which is where small differences can arise.
    for (const double scale : {2.0, 1.62}) {
        SCOPED_TRACE(scale);
        auto background = ImageView::createWithImage(pattern(160, 240, 1, 3));
        background->setFrame(window()->bounds());
        background->setContentMode(ContentMode::scaleAspectFill);
        auto roll = View::create(Rect::make(20, 40, 200, 300));
        roll->setLayerContents(pattern(400, 600, 2, 9));
        auto over = colored(Rect::make(120, 150, 120, 80), Color::rgba(0, 0, 1, 0.5));
        over->setTransform(AffineTransform::rotation(0.3));
        // A braced list in a range-for needs elements of one type, so the ImageView pointer is
        // converted to a View pointer by hand. The order of the list is the order of drawing, back
        // to front.
        for (const std::shared_ptr<View>& v : {std::shared_ptr<View>(background), roll, over})
            window()->addSubview(v);
        Compositor kept(window());
        // Draws the first, whole frame. Without it the next one would have nothing to keep and
        // could not be limited to a part.
        kept.updateFrame(scale);
        const bool fractional = scale != std::floor(scale);

        // The same picture with a block (points 30.5, 50.25, 40 x 60) in other colours.
        std::vector<std::uint32_t> changedPixels(roll->layerContents()->pixels(),
                                                 roll->layerContents()->pixels() + 400 * 600);
        // At two pixels a point the part covers columns 61 to 141 and rows 100.5 to 220.5. The
        // last changed row, 220, reaches half a pixel beyond it and is caught because the drawn
        // area is rounded outwards. The XOR inverts the three colour channels and leaves alpha
        // opaque.
        for (int y = 101; y < 221; ++y)
            for (int x = 61; x < 141; ++x)
                changedPixels[static_cast<std::size_t>(y) * 400 + x] ^= 0x00ffffff;
        roll->setLayerContents(Image::create(400, 600, std::move(changedPixels), 2),
                               Rect::make(30.5, 50.25, 40, 60));
        ASSERT_TRUE(kept.needsFrame(scale));
        const std::uint32_t* pixels = kept.updateFrame(scale);
        // Given in frame pixels, not points: (101, 180) 80 x 121 at scale 2, and (81, 146) 66 x 98
        // at 1.62.
        const Rect drawn = kept.lastDrawnPixels();
        // The part in window points is (50.5, 90.25) 40 x 60, rounded out to whole pixels.
        EXPECT_EQ(drawn, Rect::make(std::floor(50.5 * scale), std::floor(90.25 * scale),
                                    std::ceil(90.5 * scale) - std::floor(50.5 * scale),
                                    std::ceil(150.25 * scale) - std::floor(90.25 * scale)));
        // Only the redrawn part may be off, and only at the fractional scale; pixels outside it
        // must be untouched to the last bit.
        EXPECT_TRUE(sameFrame(kept, pixels, scale, window(), fractional ? drawn : Rect{}));
        EXPECT_FALSE(kept.needsFrame(scale));
        kept.renderFrame(scale);
        // No tolerance is passed even at 1.62, so a snapshot can't be a copy of a frame patched in
        // parts. The temporary image lives until the call returns, which keeps its pixels valid
        // throughout.
        EXPECT_TRUE(sameFrame(kept, kept.snapshot(scale)->pixels(), scale, window()))
            << "a snapshot is whole";

        // Unchanged contents: nothing to draw.
        roll->setLayerContents(roll->layerContents(), Rect{});
        kept.updateFrame(scale);
        EXPECT_TRUE(kept.lastDrawnPixels().isEmpty());

        const Rect everything = Rect::make(0, 0, kept.pixelWidth(), kept.pixelHeight());
        // A new background colour comes with no part to limit it, so the whole frame is drawn
        // again, although only `over` looks different.
        over->setBackgroundColor(Color::rgba(0, 1, 0, 0.5));
        pixels = kept.updateFrame(scale);
        EXPECT_EQ(kept.lastDrawnPixels(), everything);
        EXPECT_TRUE(sameFrame(kept, pixels, scale, window()));

        // The given part of 10 x 10 can't be relied on here: the picture goes from 400 x 600 to
        // 200 x 300 pixels, so the rest of the view changes too.
        roll->setLayerContents(pattern(200, 300, 2, 5), Rect::make(0, 0, 10, 10));
        pixels = kept.updateFrame(scale);
        EXPECT_EQ(kept.lastDrawnPixels(), everything) << "a picture of another size";
        EXPECT_TRUE(sameFrame(kept, pixels, scale, window()));

        // No frame is drawn between these calls, so the parts pile up. The pictures keep the 200 x
        // 300 size of the last one, which rules out a change of size as the cause of the full
        // redraw.
        for (int i = 0; i < 70; ++i)
            roll->setLayerContents(pattern(200, 300, 2, static_cast<std::uint32_t>(i)),
                                   Rect::make(i, i, 1, 1));
        pixels = kept.updateFrame(scale);
        EXPECT_EQ(kept.lastDrawnPixels(), everything) << "too many parts to remember";
        EXPECT_TRUE(sameFrame(kept, pixels, scale, window()));

        // The window belongs to the fixture and outlives the loop body, so the second scale must
        // start with it empty.
        for (const std::shared_ptr<View>& v : {std::shared_ptr<View>(background), roll, over})
            v->removeFromSuperview();
    }
}

} // namespace

namespace {

// The largest difference in any channel between two frames of the same size.
int largestDifference(const std::uint32_t* a, const std::uint32_t* b, std::size_t count) {
    // Gives the size of the worst error instead of a yes or no, so callers can ask for 0 or allow
    // 1. `count` is in pixels and both arrays must hold that many; a count of 0 gives 0.
    int largest = 0;
    for (std::size_t i = 0; i < count; ++i)
        for (int shift : {24, 16, 8, 0})
            largest = std::max(largest, std::abs(static_cast<int>((a[i] >> shift) & 0xff) -
                                                 static_cast<int>((b[i] >> shift) & 0xff)));
    return largest;
}

// A 1x window shows 2x pictures: the presenter keeps them shrunk to the window's size instead of
// shrinking them every frame, and its frames, whole or in parts, stay those of drawing the pictures
// directly, to the rounding of one step a channel. Pictures on fractional points, turned, or
// translucent are drawn as before; the kept copies end with the pictures shown.
TEST_F(CompositorTest, PicturesShownSmallerAreKeptAtTheWindowsSizeWithTheSamePixels) {
    // 640 x 960 pixels at scale 2 are 320 x 480 points, exactly the window, so at 1x the picture
    // is shown at half its pixel size. The kitten's 300 x 200 pixels fit its 150 x 100 points in
    // the same way.
    auto wall = ImageView::createWithImage(pattern(640, 960, 2, 3));
    wall->setFrame(window()->bounds());
    auto kitten = ImageView::createWithImage(pattern(300, 200, 2, 7));
    kitten->setFrame(Rect::make(30, 200, 150, 100));
    kitten->setAlpha(0.6);
    auto halfPoint = View::create(Rect::make(40.5, 60.25, 100, 80));
    halfPoint->setLayerContents(pattern(200, 160, 2, 11));
    auto turned = View::create(Rect::make(180, 300, 100, 100));
    turned->setLayerContents(pattern(200, 200, 2, 13));
    turned->setTransform(AffineTransform::rotation(0.2));
    auto roll = View::create(Rect::make(100, 100, 120, 200));
    roll->setLayerContents(pattern(120, 200, 1, 17));
    roll->setAlpha(0.5); // shows the pictures beneath it in every changed part
    for (const std::shared_ptr<View>& v :
         {std::shared_ptr<View>(wall), std::shared_ptr<View>(kitten), halfPoint, turned, roll})
        window()->addSubview(v);

    Compositor kept(window());
    const auto count = [&] { return static_cast<std::size_t>(kept.pixelWidth()) * kept.pixelHeight(); };
    // The reference is rendered anew at each call from the current views, without the compositor
    // under test.
    const auto direct = [&] { return Compositor::renderView(*window(), 1); };
    const std::uint32_t* pixels = kept.updateFrame(1);
    EXPECT_EQ(largestDifference(pixels, direct()->pixels(), count()), 0) << "the first frame draws directly";
    // The roll changes in parts over everything else, frame after frame.
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        std::vector<std::uint32_t> changed(roll->layerContents()->pixels(),
                                           roll->layerContents()->pixels() + 120 * 200);
        // The band moves down 20 rows a frame. Frame 0 redraws window rows 100 to 159, over the
        // wall and the half-point view; frame 3 redraws 160 to 219 and is the first to reach the
        // kitten, which starts at 200. The XOR flips red and blue only.
        for (int y = 20 * frame; y < 20 * frame + 60; ++y)
            for (int x = 0; x < 120; ++x)
                changed[static_cast<std::size_t>(y) * 120 + x] ^= 0x00ff00ffu;
        roll->setLayerContents(Image::create(120, 200, std::move(changed), 1),
                               Rect::make(0, 20 * frame, 120, 60));
        pixels = kept.updateFrame(1);
        // A picture shrunk beforehand is rounded once more before it is blended, hence the one
        // step allowed.
        EXPECT_LE(largestDifference(pixels, direct()->pixels(), count()), 1);
    }
    EXPECT_GT(kept.keptPictureBytes(), 0u) << "the pictures under the roll are kept";
    // The bound is 168,600 pixels of 4 bytes, 674,400 bytes: the wall and the kitten at one pixel
    // a point. Their own pixels would take four times that.
    EXPECT_LE(kept.keptPictureBytes(), (320u * 480 + 150 * 100) * 4) << "at the window's size, not theirs";
    EXPECT_LE(largestDifference(kept.renderFrame(1), direct()->pixels(), count()), 1) << "a whole frame";

    for (const std::shared_ptr<View>& v :
         {std::shared_ptr<View>(wall), std::shared_ptr<View>(kitten), halfPoint, turned, roll})
        v->removeFromSuperview();
    // Taking views off the window doesn't free them while the test holds pointers, so the two
    // whose pictures may be kept are released here. The other three stay alive, and the count must
    // still fall to 0 after the next frame.
    wall.reset();
    kitten.reset();
    kept.updateFrame(1);
    EXPECT_EQ(kept.keptPictureBytes(), 0u) << "the copies end with the pictures";
}

} // namespace
