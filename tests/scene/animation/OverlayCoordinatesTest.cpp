// Rectangles, coordinate tables, coordinated animations and add-on overlay frames.

#include "AnimationTestSupport.h"

#include "scene/animation/CoordinatedAnimation.h"
#include "scene/animation/RectCoord.h"
#include "scene/animation/SubAnimAddOn.h"
#include "scene/animation/SubAnimFrameCoords.h"
#include "scene/animation/SubAnimation.h"
#include "scene/animation/SubAnimationFrame.h"

using namespace animation_test;
using platform::DeviceProfile;
using platform::Rect;

namespace {

// The tests write their coordinate files and images below the add-ons folder that SubAnimation
// itself reports, so the code under test finds them there.
class OverlayCoordinatesTest : public AnimationTest {
protected:
    std::string addons() const { return SubAnimation::addonStoregePath(SubAnimation::kAddonsFolder); }
};

struct AddOn : SubAnimAddOn {
    AddOn(std::string id, int z) : id(std::move(id)), z(z) {}
    std::string addOnId() const override { return id; }
    int zIndex() const override { return z; }
    std::string id;
    int z;
};

// Also accepts a depth for the current frame. Sorting hands it over through setZIndexForFrame and
// reads it back through zIndexForFrame, where 0 counts as no depth.
struct DepthAddOn : AddOn {
    using AddOn::AddOn;
    bool setZIndexForFrame(int zIndex) override {
        frameDepth = zIndex;
        return true;
    }
    std::optional<int> zIndexForFrame() const override { return frameDepth; }
    int frameDepth = 0;
};

} // namespace

// A line needs four fields, with an optional fifth for the depth. Another number of fields gives
// the zero rectangle, and "def" just sets the default flag. Negative sizes become 0 while a
// negative depth stays. Fields are read leniently: "3px" gives 3, "x4" gives 0 and "1e1" gives 10,
// but infinity, NaN and hexadecimal give 0.
TEST(RectCoordTest, TextForm) {
    struct Case {
        const char* line;
        float x, y, width, height;
        int z;
        bool useDefault;
    } cases[] = {
        {"10.5,20,30,40", 10.5f, 20, 30, 40, 0, false},
        {"1,2,-3,4,7", 1, 2, 0, 4, 7, false},
        {" 1, 2 ,3px,x4", 1, 2, 3, 0, 0, false},
        {"1,2,3,-4,-2", 1, 2, 3, 0, -2, false},
        {"def", 0, 0, 0, 0, 0, true},
        {"1,2,3", 0, 0, 0, 0, 0, false},
        {"", 0, 0, 0, 0, 0, false},
        {"1,2,3,4,5,6", 0, 0, 0, 0, 0, false},
        {"7", 0, 0, 0, 0, 0, false},
        {"inf,nan,0x10,1e1", 0, 0, 0, 10, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto r = RectCoord::initWithString(c.line);
        RectCoord expected(c.x, c.y, c.width, c.height, c.z);
        // The five-value constructor has no argument for the flag, so it is set separately.
        expected.setUseDefault(c.useDefault);
        EXPECT_EQ(r, expected) << r.x() << "," << r.y() << "," << r.width() << "," << r.height() << " z "
                               << r.zIndex() << (r.useDefault() ? " def" : "");
    }
}

// On RetinaPhone the recording rectangle is half of 100, 50, 20, 10, and the preview moves that
// half by -32 both ways, to 18 and -7. RetinaPhone4Inch scales the preview by 0.5546875 and shifts
// x by -53, giving 2.46875, while upscaling uses twice that factor with shifts of -16 and +16. The
// other two kinds leave the rectangle as it is.
TEST(RectCoordTest, DeviceRectangles) {
    const RectCoord r(100, 50, 20, 10);
    struct Case {
        DeviceProfile::Kind kind;
        Rect rec, preview, upscaled;
    } cases[] = {
        {DeviceProfile::Kind::RetinaPhone, Rect::make(50, 25, 10, 5), Rect::make(18, -7, 10, 5),
         Rect::make(100, 50, 20, 10)},
        {DeviceProfile::Kind::RetinaPhone4Inch, Rect::make(50, 25, 10, 5),
         Rect::make(100 * 0.5546875 - 53, 50 * 0.5546875, 20 * 0.5546875, 10 * 0.5546875),
         Rect::make(100 * 1.109375 - 16, 50 * 1.109375 + 16, 20 * 1.109375, 10 * 1.109375)},
        {DeviceProfile::Kind::Phone, Rect::make(100, 50, 20, 10), Rect::make(100, 50, 20, 10), Rect::make(100, 50, 20, 10)},
        {DeviceProfile::Kind::RetinaPad, Rect::make(100, 50, 20, 10), Rect::make(100, 50, 20, 10),
         Rect::make(100, 50, 20, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // The current profile is global and this test has no fixture to restore it. The loop uses
        // EXPECT, so a mismatch doesn't skip the reset after it.
        DeviceProfile::setCurrent(DeviceProfile(c.kind));
        EXPECT_EQ(r.getRect4Rec(), c.rec);
        EXPECT_EQ(r.getRect4Preview(), c.preview);
        EXPECT_EQ(RectCoord::getUpscaledRect(r.getRect()), c.upscaled);
    }
    DeviceProfile::resetCurrent();
}

// Follows one table through its life: read from the file at the first request, served from memory
// after that, read again after clearCache, and finally replaced by a table set directly.
TEST_F(OverlayCoordinatesTest, TablesAreReadCachedAndStored) {
    auto coords = std::make_shared<SubAnimFrameCoords>();
    EXPECT_EQ(coords->addonsDir(), addons());
    // The fifth field of the second line is the depth. The closing line feed leaves an empty third
    // line, which reads as a zero rectangle at index 2, so index 3 is the first without an answer.
    writeText(addons() + "/hat/red/coordsIpad.csv", "1,2,3,4\n5,6,7,8,2\n");
    EXPECT_EQ(coords->getCoordsForAnim("hat", "red", 1), RectCoord(5, 6, 7, 8, 2));
    EXPECT_EQ(coords->getCoordsForAnim("hat", "red", 2), RectCoord()); // after the final line feed
    EXPECT_FALSE(coords->getCoordsForAnim("hat", "red", 3));
    EXPECT_FALSE(coords->getCoordsForAnim("hat", "red", -1));
    // Cached: a changed file is not read again.
    writeText(addons() + "/hat/red/coordsIpad.csv", "9,9,9,9");
    EXPECT_EQ(coords->getCoordsForAnim("hat", "red", 0), RectCoord(1, 2, 3, 4));
    coords->clearCache();
    EXPECT_EQ(coords->getCoordsForAnim("hat", "red", 0), RectCoord(9, 9, 9, 9));
    // A stored table wins over the file.
    coords->setCoords({RectCoord(7, 7, 7, 7)}, "hat/red");
    // The key is the animation and the sub-animation joined by a slash, the same entry that
    // getCoordsForAnim("hat", "red", ...) uses.
    EXPECT_EQ(coords->getCoordsForSubAnimKey("hat/red", 0), RectCoord(7, 7, 7, 7));
    EXPECT_EQ(coords->getSubAnimImagePath("hat", "red", "0001"), addons() + "/hat/red/0001.png");
    EXPECT_EQ(SubAnimFrameCoords::sharedCoords(), SubAnimFrameCoords::sharedCoords());
}

// A failed read must not be remembered. The good file written at the end is found without a
// clearCache call, although the same key was asked for several times before.
TEST_F(OverlayCoordinatesTest, ShortOrMissingFilesAnswerNothingAndAreReadAgain) {
    auto coords = std::make_shared<SubAnimFrameCoords>();
    EXPECT_FALSE(coords->getCoordsForSubAnimKey("cap/blue", 0));
    // Three fields in a file this short give no answer at all, not the zero rectangle that
    // RectCoord makes of a malformed line.
    writeText(addons() + "/cap/blue/coordsIpad.csv", "1,2,");
    EXPECT_FALSE(coords->getCoordsForSubAnimKey("cap/blue", 0));
    EXPECT_FALSE(coords->getCoordsForSubAnimKey("cap/blue", 1));
    writeText(addons() + "/cap/blue/coordsIpad.csv", "1,2,3,4");
    EXPECT_EQ(coords->getCoordsForSubAnimKey("cap/blue", 0), RectCoord(1, 2, 3, 4));
}

TEST_F(OverlayCoordinatesTest, RetinaAndTabletsReadTheIpadFile) {
    writeText(addons() + "/hat/red/coords.csv", "1,1,1,1");
    writeText(addons() + "/hat/red/coordsIpad.csv", "2,2,2,2");
    struct Case {
        DeviceProfile::Kind kind;
        // The x value tells which file was read: 1 for coords.csv, 2 for coordsIpad.csv.
        float x;
    } cases[] = {{DeviceProfile::Kind::Phone, 1},
                 {DeviceProfile::Kind::RetinaPhone, 2},
                 {DeviceProfile::Kind::RetinaPhone4Inch, 2},
                 {DeviceProfile::Kind::Pad, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        setDevice(c.kind);
        // A new object for each device is needed, since a table already cached would be returned
        // whatever the device is now.
        EXPECT_EQ(std::make_shared<SubAnimFrameCoords>()->getCoordsForAnim("hat", "red", 0)->x(), c.x);
    }
}

TEST_F(OverlayCoordinatesTest, CoordinatedAnimationReportsEachFramesRectangle) {
    const std::string folder = makeFrames("paper", 3, "png");
    // Two lines for three frames, without a closing line feed. The third frame therefore has no
    // rectangle, and the owner is told nullopt instead of zeros.
    writeText(folder + "/coordsIpad.csv", "10,20,30,40\n11,21,31,41");
    auto paper = CoordinatedAnimation::animationWithFolder("paper", std::nullopt); // png whatever it is asked
    EXPECT_EQ(paper->imageCount(), 3);
    paper->setDelegate(owner);
    paper->play(view);
    // Covers the frames at 0, 0.1 and 0.2 s, which is one report for each of the three images.
    runFor(0.25);
    ASSERT_EQ(owner->rects.size(), 3u);
    EXPECT_EQ(owner->rects[0], RectCoord(10, 20, 30, 40));
    EXPECT_EQ(owner->rects[1], RectCoord(11, 21, 31, 41));
    EXPECT_EQ(owner->rects[2], std::nullopt);
    EXPECT_EQ(view->shown, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(CoordinatedFrameCoords::sharedCoords()->addonsDir(), SoundAnimation::getAnimationsFolderFullPath());
    // The two shared tables are of different types, hence the casts for comparing addresses. They
    // must be separate objects because they look in different root folders.
    EXPECT_NE(static_cast<void*>(CoordinatedFrameCoords::sharedCoords().get()),
              static_cast<void*>(SubAnimFrameCoords::sharedCoords().get()));
}

// Images in name order are paired with the lines of one coordinate file. The text file and the
// names beginning with "._" must not count, or there would be more than three frames and
// rectangles of 99. Unlike the tables above, a RetinaPhone reads coords.csv here.
TEST_F(OverlayCoordinatesTest, SubAnimationPairsImagesWithLines) {
    const std::string dir = addons() + "/bow";
    for (const char* name : {"a.png", "b.png", "c.png", "._a.png", "notes.txt"})
        writeText(dir + "/" + name, "x");
    writeText(dir + "/coords.csv", "1,2,3,4\n5,6,7,8");
    writeText(dir + "/coordsIpad.csv", "10,20,30,40");
    writeText(dir + "/._coords.csv", "99,99,99,99");

    struct Case {
        DeviceProfile::Kind kind;
        std::vector<Rect> rects;
    } cases[] = {
        // More images than lines: the rest stand at zero.
        {DeviceProfile::Kind::RetinaPhone, {Rect::make(1, 2, 3, 4), Rect::make(5, 6, 7, 8), Rect::make(0, 0, 0, 0)}},
        {DeviceProfile::Kind::Pad, {Rect::make(10, 20, 30, 40), Rect::make(0, 0, 0, 0), Rect::make(0, 0, 0, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        setDevice(c.kind);
        auto bow = SubAnimation::initWithFolder("bow");
        ASSERT_EQ(bow->subAnimationFrames().size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(bow->getFrameForIndex(i)->frame(), c.rects[static_cast<std::size_t>(i)]);
        // animationImgPath is relative to the add-ons folder, while subAnimImgPath is the full
        // path of the same image.
        EXPECT_EQ(bow->getFrameForIndex(1)->animationImgPath(), "bow/b.png");
        EXPECT_EQ(bow->getFrameForIndex(1)->subAnimImgPath(), dir + "/b.png");
        EXPECT_FALSE(bow->getFrameForIndex(3));
    }

    // A tablet folder with only one coordinate file uses it.
    const std::string single = addons() + "/scarf";
    writeText(single + "/a.png", "x");
    writeText(single + "/coords.csv", "4,3,2,1");
    // The device is still the Pad of the last case above, so this shows the fallback to
    // coords.csv.
    EXPECT_EQ(SubAnimation::initWithFolder("scarf")->getFrameForIndex(0)->frame(), Rect::make(4, 3, 2, 1));
    // A missing folder still gives an object, with no frames.
    EXPECT_TRUE(SubAnimation::initWithFolder("nowhere")->subAnimationFrames().empty());
}

// The effective depths are -3 for under, 1 for plain, 2 for back and 5 for front, and the list is
// sorted upwards by them. The depth in the frame wins over the add-on's own: under has 9 itself
// but comes first.
TEST_F(OverlayCoordinatesTest, AddOnsSortByTheirDepthInTheFrame) {
    auto coords = std::make_shared<SubAnimFrameCoords>();
    coords->setCoords({RectCoord(0, 0, 1, 1, 5)}, "hat/front");
    coords->setCoords({RectCoord(0, 0, 1, 1, 0)}, "hat/back");
    coords->setCoords({RectCoord(0, 0, 1, 1, -3)}, "hat/under");
    auto front = std::make_shared<DepthAddOn>("front", 0);
    auto back = std::make_shared<DepthAddOn>("back", 2); // no depth in the frame: its own zIndex
    auto under = std::make_shared<DepthAddOn>("under", 9);
    auto plain = std::make_shared<AddOn>("plain", 1); // answers no frame depth
    std::vector<std::shared_ptr<SubAnimAddOn>> addOns{front, back, under, plain};
    // The table key is made of "hat" and the add-on's id, so the entries "hat/front", "hat/back"
    // and "hat/under" are used. There is none for plain. The vector is sorted in place.
    coords->sortAddOnsByZIndex(addOns, "hat", 0);
    EXPECT_EQ(front->frameDepth, 5);
    std::vector<std::string> order;
    for (const auto& a : addOns)
        order.push_back(a->addOnId());
    EXPECT_EQ(order, (std::vector<std::string>{"under", "plain", "back", "front"}));
}
