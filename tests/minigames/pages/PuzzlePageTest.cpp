// Puzzle pages as the gallery shows them: the three states, taps by thirds, the masked picture's
// pixels, the reveal on the manual clock and the shared masked picture.

#include "PagesFixture.h"

#include "minigames/MinigamesGlobals.h"
#include "minigames/puzzles/QZPuzzleGalleryButton.h"
#include "minigames/puzzles/QZPuzzleGalleryPuzzleView.h"
#include "scene/animation/SoundAnimation.h"
#include "shell/widgets/QZLabel.h"

#include "platform/audio/SoundEffects.h"
#include "platform/graphics/Image.h"
#include "platform/audio/AudioStatus.h"
#include "platform/testing/media/TestAudioFiles.h"
#include "platform/testing/media/TestSignals.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/ImageView.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace pages_test {
namespace {

// Drives a gallery puzzle page through its empty, partly revealed and complete states and checks
// what it draws, plays and reports. The fixture builds a page from a picture path and a bit mask
// of revealed parts, puts it on the host view, and touches it at fractions of the picture's size.
// Taps reach the test through a delegate that writes down their names, and sounds through a
// listener that keeps the played file's stem. Both lists keep growing until a test clears them.
// The masked picture is shared between pages through MinigamesGlobals, so several tests compare
// image pointers as well as pixels.
class PageRecorder : public QZPuzzleGalleryPuzzleViewDelegate {
public:
    void onShowInstructions() override { taps.push_back("instructions"); }
    void onGameButtonPress() override { taps.push_back("game"); }
    void onUnlockButtonPress() override { taps.push_back("unlock"); }
    void onUnlockAllButtonPress() override { taps.push_back("unlock all"); }
    std::vector<std::string> taps;
};

using Parts = QZPuzzleGalleryPuzzleView::PartArray;

class PuzzlePageTest : public PagesFixture {
protected:
    void SetUp() override {
        PagesFixture::SetUp();
        // The listener captures this fixture, so TearDown has to reset the sound effects before
        // the fixture goes away.
        platform::SoundEffects::setListener([this](const platform::SoundEffects::Play& play) {
            sounds_.push_back(std::filesystem::path(play.path).stem().string());
        });
        path_ = *QZPuzzleManager::puzzlePathForPack(0, 0);
        // The reveal sounds as the start-up conversion leaves them.
        for (const char* name : {QZPuzzleGalleryPuzzleView::kPartSound, QZPuzzleGalleryPuzzleView::kCompleteSound}) {
            // The files are written before any page is made, so that a reveal finds something to
            // play. A fatal failure here keeps the test body from running.
            const auto path = SoundAnimation::getSoundPath(name);
            platform::FileSystem::createDirectories(std::filesystem::path(path).parent_path().string());
            ASSERT_EQ(platform::testing::writeWav16(path, platform::testing::tone(600, 0.05, 44100, 8000), 44100),
                      platform::kAudioNoError);
        }
    }
    void TearDown() override {
        // The page goes first, while the host, the helper and the services of the base fixture
        // still exist.
        page_.reset();
        platform::SoundEffects::resetForTesting();
        PagesFixture::TearDown();
    }
    // Bit i of the mask stands for part i, counted row by row from the top left, so 0x1FF is all
    // nine parts and 0x7 the top row. An empty path means the first picture of the first pack. The
    // previous page leaves the screen first, so that a later tap cannot land on it, but images
    // taken from it stay valid through their shared pointers.
    std::shared_ptr<QZPuzzleGalleryPuzzleView> showPage(unsigned mask, const std::string& path = {}) {
        if (page_)
            page_->removeFromSuperview();
        page_ = QZPuzzleGalleryPuzzleView::initWithFrame(platform::Rect::make(0, 60, 320, 420), path.empty() ? path_ : path,
                                                         QZPuzzleManager::partsNumberToArray(mask), "Morning 1");
        page_->setDelegate(recorder_);
        host_->view()->addSubview(page_);
        runFor(0.1);
        return page_;
    }
    // Taps the picture at a fraction of its width and height.
    void tapPicture(double fx, double fy) {
        const platform::Rect r = page_->imageView()->frame();
        // The picture's frame is relative to the page, and the tap needs window coordinates. The
        // page starts at x 0, so only its y is added: the middle of a picture at (10, 2) sized 300
        // x 300 becomes (160, 60 + 2 + 150) = (160, 212).
        platform::tapAt(window(), {r.origin.x + fx * r.size.width, page_->frame().origin.y + r.origin.y + fy * r.size.height});
        runFor(0.1);
    }
    static bool opaque(std::uint32_t pixel) { return (pixel >> 24) == 0xFF; }
    // Channels within a few levels: the tiles are JPEG, so their black is not always exactly 0.
    static bool near(std::uint32_t a, std::uint32_t b) {
        // Compares the four 8-bit channels one at a time, alpha included. A difference of 4 still
        // passes, 5 does not.
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 4)
                return false;
        return true;
    }
    static bool samePixels(const platform::Image& a, const platform::Image& b) {
        // The sizes are compared first, since std::equal reads as many pixels from b as a has.
        return a.pixelWidth() == b.pixelWidth() && a.pixelHeight() == b.pixelHeight() &&
               std::equal(a.pixels(), a.pixels() + a.pixelWidth() * a.pixelHeight(), b.pixels());
    }

    std::shared_ptr<PageRecorder> recorder_ = std::make_shared<PageRecorder>();
    std::shared_ptr<QZPuzzleGalleryPuzzleView> page_;
    std::vector<std::string> sounds_;
    std::string path_;
};

TEST_F(PuzzlePageTest, ACompletePageShowsTheWholePictureAndPlaysOnAnyTap) {
    auto page = showPage(0x1FF);
    EXPECT_TRUE(page->unlocked());
    ASSERT_TRUE(page->originalImage());
    // 600 pixels shown in a 300-point view: two pixels to a point. The pixel coordinates in these
    // tests run to 599.
    EXPECT_EQ(page->originalImage()->pixelWidth(), 600);
    // The same image object, not a masked copy: a complete page has nothing left to hide.
    EXPECT_EQ(page->imageView()->image(), page->originalImage());
    EXPECT_EQ(page->imageView()->frame(), platform::Rect::make(10, 2, 300, 300));
    EXPECT_FALSE(page->gridView());
    EXPECT_FALSE(page->pictureFrame()->isHidden());
    EXPECT_EQ(page->pictureFrame()->center(), page->imageView()->center());
    EXPECT_FALSE(page->btnGame()->isHidden());
    EXPECT_TRUE(page->btnUnlock()->isHidden());
    EXPECT_TRUE(page->btnUnlockAll()->isHidden());
    // The three buttons share one spot at the bottom centre.
    for (const auto& button : {page->btnGame(), page->btnUnlock(), page->btnUnlockAll()}) {
        // Half of the page's 320 points. The bottom edge at 420 is the page's height, because
        // button frames are relative to the page.
        EXPECT_EQ(button->center().x, 160);
        EXPECT_EQ(button->frame().origin.y + button->frame().size.height, 420);
    }
    EXPECT_EQ(page->btnGame()->label()->text(), "PLAY");
    EXPECT_EQ(page->captionLabel()->text(), "Morning 1");
    // Rounded corners: the corner pixel is transparent, the middle opaque.
    EXPECT_EQ(page->originalImage()->pixelAt(1, 1) >> 24, 0u);
    EXPECT_TRUE(opaque(page->originalImage()->pixelAt(300, 300)));
    // These land on parts 0, 4 and 8. With every part revealed, the position no longer matters.
    for (auto [fx, fy] : {std::pair{0.1, 0.1}, {0.5, 0.5}, {0.95, 0.9}})
        tapPicture(fx, fy);
    EXPECT_EQ(recorder_->taps, (std::vector<std::string>{"game", "game", "game"}));
    page->btnGame()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    EXPECT_EQ(recorder_->taps.back(), "game");
}

TEST_F(PuzzlePageTest, AnEmptyPageShowsTheGridOnlyAndAnyTapAsksForInstructions) {
    auto page = showPage(0);
    EXPECT_TRUE(page->isEmpty());
    EXPECT_FALSE(page->imageView()->image());
    ASSERT_TRUE(page->gridView());
    EXPECT_EQ(page->gridView()->frame().origin.y, -48);
    EXPECT_TRUE(page->pictureFrame()->isHidden());
    EXPECT_TRUE(page->btnGame()->isHidden());
    // One tap on part 0 and one on part 8; both are hidden, as is everything else on this page.
    tapPicture(0.1, 0.1);
    tapPicture(0.9, 0.9);
    EXPECT_EQ(recorder_->taps, (std::vector<std::string>{"instructions", "instructions"}));
}

TEST_F(PuzzlePageTest, TapsOnAPictureInProgressGoByThirds) {
    struct Case {
        unsigned mask;
        double fx, fy;
        const char* tap; // nullptr: nothing
    };
    // The part under a tap is row * 3 + column, with each fraction cut into thirds. 495 is 0x1EF,
    // every bit but bit 4, so only the centre is hidden; clearing bit 2 as well hides the top
    // right. 0x10 reveals the centre alone: at 0.32 the column is 0 and the row 1, giving hidden
    // part 3, while 0.34 moves to column 1 and the revealed part 4. A tap on a revealed part of an
    // unfinished picture reports nothing.
    const Case cases[] = {
        {495, 0.5, 0.5, "instructions"}, // the hidden centre
        {495, 0.1, 0.1, nullptr},        // part 0, revealed
        {495, 0.9, 0.2, nullptr},        // part 2, revealed
        {495 & ~4u, 0.9, 0.2, "instructions"},
        {0x10, 0.5, 0.5, nullptr},
        {0x10, 0.32, 0.5, "instructions"}, // part 3 below a third
        {0x10, 0.34, 0.5, nullptr},
        {0x10, 0.67, 0.67, "instructions"}, // part 8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mask << " at " << c.fx << ", " << c.fy);
        showPage(c.mask);
        // The recorder is shared by all the pages of a test, so taps from the previous case would
        // otherwise count here.
        recorder_->taps.clear();
        tapPicture(c.fx, c.fy);
        EXPECT_EQ(recorder_->taps, c.tap ? std::vector<std::string>{c.tap} : std::vector<std::string>{});
    }
}

TEST_F(PuzzlePageTest, TheMaskedPictureShowsRevealedTilesHidesTheOthersAndClearsTheBottomStrip) {
    auto page = showPage(495);
    auto shown = page->imageView()->image();
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->pixelWidth(), 600);
    const auto& original = *page->originalImage();
    // Revealed parts: the picture's own pixels (inside cells, away from the knobs).
    for (auto [x, y] : {std::pair{100, 100}, {300, 60}, {520, 120}, {80, 300}, {520, 300}, {100, 520}, {300, 520}, {500, 500}}) {
        SCOPED_TRACE(::testing::Message() << x << ", " << y);
        EXPECT_TRUE(near(shown->pixelAt(x, y), original.pixelAt(x, y)));
        EXPECT_TRUE(opaque(shown->pixelAt(x, y)));
    }
    // The hidden centre part lets nothing through.
    for (auto [x, y] : {std::pair{300, 300}, {240, 260}, {360, 350}})
        EXPECT_EQ(shown->pixelAt(x, y) >> 24, 0u) << x << ", " << y;
    // A clear strip along the bottom, the picture just above it.
    for (int x : {100, 300, 500}) {
        EXPECT_EQ(shown->pixelAt(x, 599) >> 24, 0u);
        EXPECT_EQ(shown->pixelAt(x, 597) >> 24, 0u);
        EXPECT_TRUE(opaque(shown->pixelAt(x, 595)));
    }
    // A tile with the neighbour's knob cut away: part 1's top edge below part 0's knob is part 0's.
    auto none = QZPuzzleGalleryPuzzleView::puzzleWithImagePath(page->originalImage(), QZPuzzleManager::partsNumberToArray(0x2));
    EXPECT_EQ(none->pixelAt(205, 100) >> 24, 0u);   // part 0's knob reaches into cell 1
    EXPECT_TRUE(opaque(none->pixelAt(300, 100)));  // the middle of cell 1
}

TEST_F(PuzzlePageTest, ARevealBlinksTheNewPartsOnTheClockAndAnswersAtOnce) {
    auto page = showPage(0x7);
    auto before = page->imageView()->image();
    std::vector<std::string> done;
    const double start = platform::Clock::shared().monotonic();
    double doneAt = 0;
    // The return value tells at once whether the picture is now complete, while the callback gives
    // the same answer after the animation. Parts 3 to 5 join 0 to 2 here, so three are still
    // missing and it is false. The callback writes to locals by reference, so the clock has to run
    // past its end before the test returns.
    EXPECT_FALSE(page->fadeIn(QZPuzzleManager::partsNumberToArray(0x3F), [&](bool unlocked) {
        done.push_back(unlocked ? "YES" : "NO");
        doneAt = platform::Clock::shared().monotonic() - start;
    }));
    EXPECT_EQ(sounds_, std::vector<std::string>{"puzzle_part"});
    auto after = page->imageView()->image();
    // The new picture is already in the view before the clock moves; the blinking then swaps it
    // with the old one.
    ASSERT_NE(after, before);
    EXPECT_EQ(after, MinigamesGlobals::shared().maskedPuzzlePicture->image);
    // new, old, new, then the answer
    runFor(0.2);
    EXPECT_EQ(page->imageView()->image(), after);
    runFor(0.2);
    EXPECT_EQ(page->imageView()->image(), before);
    runFor(1.2);
    EXPECT_EQ(page->imageView()->image(), after);
    EXPECT_TRUE(done.empty());
    runFor(0.2);
    EXPECT_EQ(done, std::vector<std::string>{"NO"});
    EXPECT_NEAR(doneAt, 1.72, 1e-6);
    EXPECT_TRUE(page->gridView());
    EXPECT_TRUE(page->btnGame()->isHidden());

    // The last parts complete it.
    done.clear();
    sounds_.clear();
    const double second = platform::Clock::shared().monotonic();
    // From 0x3F to 0x1FF adds the bottom row and completes the picture: the other sound plays, and
    // the shared masked picture is dropped because the page now shows the original.
    EXPECT_TRUE(page->fadeIn(QZPuzzleManager::partsNumberToArray(0x1FF), [&](bool unlocked) {
        done.push_back(unlocked ? "YES" : "NO");
        doneAt = platform::Clock::shared().monotonic() - second;
    }));
    EXPECT_EQ(sounds_, std::vector<std::string>{"puzzle_complete"});
    EXPECT_FALSE(MinigamesGlobals::shared().maskedPuzzlePicture);
    // The answer is due at 2.38 seconds, between the checks at 2.3 and 2.4. The grid is removed
    // and the play button shown by then, not at the call.
    runFor(2.3);
    EXPECT_TRUE(done.empty());
    EXPECT_GT(page->gridView()->alpha(), -1); // still there, fading
    runFor(0.1);
    EXPECT_EQ(done, std::vector<std::string>{"YES"});
    EXPECT_NEAR(doneAt, 2.38, 1e-6);
    EXPECT_FALSE(page->gridView());
    EXPECT_EQ(page->imageView()->image(), page->originalImage());
    EXPECT_FALSE(page->btnGame()->isHidden());
    EXPECT_FALSE(page->pictureFrame()->isHidden());
}

TEST_F(PuzzlePageTest, PagesShareTheMaskedPictureUntilTheProgressDiffers) {
    // Each call makes a new page, so equal pointers prove that the second one took the shared
    // picture instead of masking again.
    auto first = showPage(0x55)->imageView()->image();
    auto second = showPage(0x55)->imageView()->image();
    EXPECT_EQ(first, second);
    // Parts revealed outside the pages (the scene's reveal): the next page is made anew.
    auto revealed = showPage(0x57)->imageView()->image();
    EXPECT_NE(revealed, first);
    EXPECT_EQ(revealed->pixelAt(300, 100) >> 24, 0xFFu);
    EXPECT_EQ(first->pixelAt(300, 100) >> 24, 0u);
    // Another picture with the same mask is not the first one's either.
    auto other = showPage(0x57, *QZPuzzleManager::puzzlePathForPack(0, 1))->imageView()->image();
    EXPECT_NE(other, revealed);
    EXPECT_FALSE(samePixels(*other, *revealed));
}

TEST_F(PuzzlePageTest, AMissingPictureLeavesAnEmptyViewWithGridCaptionAndButtons) {
    // The page must still be built when no image can be loaded, and the picture view keeps its
    // 300-point width without one.
    auto page = showPage(0x55, "/nowhere/0000.jpg");
    EXPECT_FALSE(page->imageView()->image());
    EXPECT_EQ(page->imageView()->frame().size.width, 300);
    EXPECT_TRUE(page->gridView());
    EXPECT_EQ(page->captionLabel()->text(), "Morning 1");
    EXPECT_TRUE(page->btnUnlock());
}

TEST_F(PuzzlePageTest, ScaleImageTurnsAPictureStoredOnItsSide) {
    // 2 x 1 pixels: red left, blue right. Turned a quarter clockwise, red is on top.
    auto image = platform::Image::create(2, 1, {0xFFFF0000u, 0xFF0000FFu});
    // The requested 10 x 20 is the size after turning. Samples are taken near the ends, away from
    // the middle where scaling may blend the two colours, and the mask 0xFFFFFF leaves alpha out
    // of the comparison.
    auto upright = QZPuzzleGalleryPuzzleView::scaleImage(image, 10, 20, 3);
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->pixelWidth(), 10);
    EXPECT_EQ(upright->pixelHeight(), 20);
    EXPECT_EQ(upright->scale(), 1);
    EXPECT_EQ(upright->pixelAt(5, 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(upright->pixelAt(5, 17) & 0xFFFFFF, 0x0000FFu);
    // Without the last argument nothing is turned, so red stays on the left and blue on the right.
    auto plain = QZPuzzleGalleryPuzzleView::scaleImage(image, 20, 10);
    EXPECT_EQ(plain->pixelAt(2, 5) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(plain->pixelAt(17, 5) & 0xFFFFFF, 0x0000FFu);
}

} // namespace
} // namespace pages_test
