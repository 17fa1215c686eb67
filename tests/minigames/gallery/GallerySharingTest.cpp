// Sharing a picture from the gallery, the return from a sign-on, and the captions.

#include "GalleryFixture.h"

#include "minigames/puzzles/QZPuzzleGallerySharingEventObserver.h"
#include "scene/animation/SoundAnimation.h"
#include "sharing/core/QZSharingViewController.h"
#include "sharing/flows/QZAbstractImageSharingFlow.h"
#include "sharing/services/facebook/QZFacebookSsoManager.h"
#include "sharing/views/QZSharingMainView.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Compositor.h"

namespace gallery_test {
namespace {

// Follows a picture from the gallery to the share screen by comparing rendered images, the paths
// and texts handed to the sharing flows, and the logged events. The caption lookup is checked
// twice: on plain text, and through the files a gallery picks for a page.
class GallerySharingTest : public GalleryFixture {
protected:
    // Null both when nothing is presented and when the presented controller is of another type, so
    // the tests assert it before use.
    std::shared_ptr<QZSharingViewController> shareScreen() const {
        return std::dynamic_pointer_cast<QZSharingViewController>(gallery_->presentedViewController());
    }
    // Pixels of a rectangle (points) that differ between two images of the same size.
    static int differing(const platform::Image& a, const platform::Image& b, const platform::Rect& r) {
        // Rectangles come in points and images in pixels: an image of 640 pixels and 320 points
        // gives a scale of 2. The second image is read at the same coordinates without a size
        // check, so the caller has to compare the sizes first.
        const double s = a.pixelWidth() / a.size().width;
        int count = 0;
        // Steps of 2 in both directions read about a quarter of the pixels: at scale 1 a 320 x 480
        // rectangle takes 160 * 240 = 38400 samples. The result counts samples, not pixels, and
        // the right and bottom edges are left out.
        for (int y = static_cast<int>(r.minY() * s); y < static_cast<int>(r.maxY() * s); y += 2)
            for (int x = static_cast<int>(r.minX() * s); x < static_cast<int>(r.maxX() * s); x += 2)
                count += a.pixelAt(x, y) != b.pixelAt(x, y);
        return count;
    }
};

TEST_F(GallerySharingTest, TheShareScreenGetsTheSnapshotWithoutPlayTheViewsAndTheSignOnManager) {
    auto manager = std::make_shared<QZFacebookSsoManager>();
    VessioAppDelegate::getDelegate()->setFacebookSsoManager(manager);
    auto gallery = open(4, 0, 3, false);
    // Leaves the page the gallery opened on, so that the saved page checked further down, 2,
    // cannot be the 3 set at the start.
    gallery->changePageManually(2, false);
    ASSERT_EQ(gallery->currentPage(), 2u);
    ASSERT_TRUE(shareShown());
    const auto screenShot = platform::Compositor::renderView(*gallery->view());
    const auto snapshot = gallery->createPuzzleImage();
    ASSERT_TRUE(screenShot && snapshot);
    EXPECT_EQ(snapshot->pixelWidth(), screenShot->pixelWidth());
    // Converting to nullptr gives window coordinates. They are used as image coordinates below,
    // which counts on the gallery's view starting at the window's origin.
    const platform::Rect play = page()->btnGame()->convertRectToView(page()->btnGame()->bounds(), nullptr);
    const platform::Rect picture = page()->imageView()->convertRectToView(page()->imageView()->bounds(), nullptr);
    // The inset of 20 points keeps the edges of the picture out of a comparison that allows no
    // difference.
    EXPECT_EQ(differing(*screenShot, *snapshot, picture.insetBy(20, 20)), 0) << "the picture at its place";
    // The 100 are samples, about 400 pixels, so a few stray edge pixels do not pass for a missing
    // button.
    EXPECT_GT(differing(*screenShot, *snapshot, play.insetBy(4, 4)), 100) << "no PLAY button in the snapshot";
    EXPECT_FALSE(page()->btnGame()->isHidden()) << "shown again";

    gallery->btnShare()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    runFor(1);
    auto sharing = shareScreen();
    ASSERT_TRUE(sharing);
    EXPECT_EQ(sharing->shareType(), QZShareType::image);
    EXPECT_EQ(sharing->facebookSsoManager(), manager);
    EXPECT_EQ(sharing->modalTransitionStyle(), platform::ModalTransitionStyle::crossDissolve);
    EXPECT_FALSE(sharing->delegate());
    EXPECT_TRUE(sharing->mainView() && sharing->convertingView() && sharing->editMessageView() &&
                sharing->authorizingView() && sharing->publishingView() && sharing->afterPublishView());
    auto observer = std::dynamic_pointer_cast<QZPuzzleGallerySharingEventObserver>(sharing->eventObserver());
    ASSERT_TRUE(observer);
    EXPECT_EQ(observer->puzzleImagePath(), *status_->puzzleManager()->getPuzzlePath(2));
    ASSERT_TRUE(sharing->backgroundView());
    const auto background = sharing->backgroundView()->image();
    ASSERT_TRUE(background);
    EXPECT_EQ(differing(*background, *snapshot, platform::Rect::make(0, 0, 320, 480)), 0);
    EXPECT_EQ(sharing->backgroundView()->contentMode(), gallery->backgroundView()->contentMode());
    EXPECT_EQ(TuftinCharacterStatus::loadStatus()->lastPageSeen(), 2u) << "saved for a sign-on's return";

    sharing->close();
    runFor(1);
    EXPECT_FALSE(gallery->presentedViewController());
    EXPECT_EQ(host_->presentedViewController(), gallery) << "the gallery stays";
}

TEST_F(GallerySharingTest, TheSignOnReturnOpensTheSavedPageRevealsNothingAndReopensSharing) {
    auto delegate = VessioAppDelegate::getDelegate();
    // The flag must be set before open(), which returns only after the first appearance has acted
    // on it. A reveal would have gone to page 5, the picture in progress, and added a part; here
    // the saved page 3 is opened and the mask stays 0x3, although the reveal was asked for.
    delegate->setIsSingleSignOnStart(true);
    auto gallery = open(5, 0x3, 3, true);
    EXPECT_EQ(gallery->currentPage(), 3u);
    EXPECT_EQ(gallery->revealedOnAppear(), 0u);
    EXPECT_EQ(status_->revealedPuzzleParts(), 0x3u);
    EXPECT_TRUE(blocks.empty());
    runFor(1);
    auto sharing = shareScreen();
    ASSERT_TRUE(sharing);
    auto observer = std::dynamic_pointer_cast<QZPuzzleGallerySharingEventObserver>(sharing->eventObserver());
    ASSERT_TRUE(observer);
    EXPECT_EQ(observer->puzzleImagePath(), *status_->puzzleManager()->getPuzzlePath(3));
    EXPECT_TRUE(delegate->isSingleSignOnStart());
    sharing->close();
    runFor(1);
    EXPECT_FALSE(delegate->isSingleSignOnStart()) << "the share screen's close clears the sign-on start";
    EXPECT_FALSE(gallery->presentedViewController());
}

TEST_F(GallerySharingTest, APublishLogsThePicturesPackAndFileUnderTheServicesNameBeforeTheDefaultEvent) {
    EXPECT_EQ(QZPuzzleGallerySharingEventObserver::packAndFileName("/b/puzzlesIPhone/puzzle0003/0002.jpg"),
              "puzzle0003/0002.jpg");
    EXPECT_EQ(QZPuzzleGallerySharingEventObserver::packAndFileName("0002.jpg"), "0002.jpg");
    // The grid's picture texts take the caption in place of "%s".
    RiduZoviRido::sharedRiduZoviRido()->updateAppsGridWithJSONStr(
        R"({"sharingPromoText": [{"name": "image", "list": [{"id": "default", "text": "Look: %s"}]}]})", true);
    // Picture 17 is the third of the fourth pack.
    auto gallery = open(20, 0, 17, false);
    // Five pictures go to a pack: 17 = 3 * 5 + 2, hence folder puzzle0003 and file 0002.jpg, both
    // counted from 0.
    ASSERT_EQ(gallery->currentPage(), 17u);
    const std::string path = *status_->puzzleManager()->getPuzzlePath(17);
    const std::string caption = gallery->getCaptionForPage(17);
    // An empty caption would let the message check below pass with nothing but "Look: ".
    EXPECT_FALSE(caption.empty());
    gallery->btnShare()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    runFor(1);
    auto sharing = shareScreen();
    ASSERT_TRUE(sharing);
    const auto& flows = sharing->mainView()->sharingFlows();
    ASSERT_GE(flows.size(), 2u) << "the album and mail at least";
    EXPECT_EQ(flows.front()->id(), QZSharingFlow::kPhotos);
    for (const auto& flow : flows) {
        auto image = std::dynamic_pointer_cast<QZAbstractImageSharingFlow>(flow);
        ASSERT_TRUE(image) << flow->id();
        EXPECT_EQ(image->shareFile(), path) << flow->id();
        if (flow->id() != QZSharingFlow::kPhotos) { // the album keeps no text
            EXPECT_EQ(flow->message(), "Look: " + caption) << flow->id();
        }
    }

    // Saved to the photo album: the publish finishes.
    ASSERT_FALSE(sharing->mainView()->flowButtons().empty());
    sharing->mainView()->flowButtons().front()->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
    runFor(3);
    std::vector<std::string> names;
    // Other events are passed over and the log's order is kept, so the comparison fails on a wrong
    // order and also if either event is logged twice.
    for (const auto& e : platform::testing::loggedEvents(home_->path().string()))
        if (e.name == "PuzzleShared" || e.name == "ShareMenuCompleted")
            names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"PuzzleShared", "ShareMenuCompleted"}));
    ASSERT_FALSE(events("PuzzleShared").empty());
    EXPECT_EQ(events("PuzzleShared").front().args, (platform::Dictionary{{"library", "puzzle0003/0002.jpg"}}));
}

TEST_F(GallerySharingTest, CaptionsAreFoundByTheReducedLanguageAndAnyOtherShapeGivesNone) {
    // The place in "labels" is the picture's number within its pack, and the key inside an entry
    // is the language. Entry 1 has only "en", so "en-GB" finds nothing there: a missing key gives
    // an empty caption, with no second try in plain "en".
    const std::string file = R"({"labels": [{"en": "first", "pt": "primeiro", "zh": "第一", "en-GB": "first, GB"},
                                           {"en": "second"}, {"en": 7}, "text", {"de": "zweite"}]})";
    struct Case {
        const char* name;
        std::string text;
        unsigned image;
        std::string language;
        std::string caption;
    };
    const Case cases[] = {
        {"zh-Hant finds zh", file, 0, "zh-Hant", "第一"},
        {"pt-BR finds pt", file, 0, "pt-BR", "primeiro"},
        {"en-GB unchanged", file, 0, "en-GB", "first, GB"},
        {"en-GB in a file keyed en", file, 1, "en-GB", ""},
        {"plain en", file, 1, "en", "second"},
        {"no entry for the picture", file, 9, "en", ""},
        {"missing key", file, 4, "en", ""},
        {"a caption that is a number", file, 2, "en", ""},
        {"an entry that is not an object", file, 3, "en", ""},
        {"labels not an array", R"({"labels": {"en": "x"}})", 0, "en", ""},
        {"labels a text", R"({"labels": "x"})", 0, "en", ""},
        {"not an object", R"(["x"])", 0, "en", ""},
        {"not JSON", "labels", 0, "en", ""},
        {"empty", "", 0, "en", ""},
    };
    // captionLanguage() reduces first, "zh-Hant" to "zh" and "pt-BR" to "pt", while "en-GB" is
    // left whole; captionFromText() then needs that exact key.
    for (const Case& c : cases) {
        EXPECT_EQ(QZPuzzleGalleryViewController::captionFromText(
                      c.text, c.image, QZPuzzleGalleryViewController::captionLanguage(c.language)),
                  c.caption)
            << c.name;
    }
}

TEST_F(GallerySharingTest, ThePageCaptionComesFromTheDownloadedFileBeforeTheBundle) {
    // A failed ASSERT leaves the test at once, so a destructor puts back the device profile and
    // the animations path, which are global and would otherwise reach later tests.
    struct Restore {
        ~Restore() {
            platform::DeviceProfile::resetCurrent();
            SoundAnimation::setAnimationsBasePathOverride(platform::Bundle::main().bundlePath());
        }
    } restore;
    // The downloaded captions live beside the extracted animations, in the home.
    SoundAnimation::setAnimationsBasePathOverride(platform::Sandbox::home() + "/animations");
    // A copy is changed and then set as the current profile. "pt-PT" is looked up as "pt", the key
    // used in the file written below.
    auto profile = platform::DeviceProfile::current();
    profile.setPreferredLanguages({"pt-PT"});
    platform::DeviceProfile::setCurrent(profile);
    auto gallery = open(6, 0, 0, false);
    // Picture 7: the third of pack 1, as the bundle's file gives it.
    const std::string bundled = gallery->getCaptionForPage(7);
    EXPECT_FALSE(bundled.empty());
    // The 1 is the pack, not the picture. With nothing downloaded yet, the path falls to the
    // bundle's file.
    EXPECT_EQ(gallery->getPathForCaption(1), platform::Bundle::main().pathForResource(
                                                 "labels", "json", QZPuzzleManager::bundlePathForPuzzles(1)));

    const std::string folder = SoundAnimation::getAnimationsFolderFullPath() + "/puzzles/0001";
    ASSERT_TRUE(platform::FileSystem::createDirectories(folder));
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(
        folder + "/labels.json", R"({"labels": [{"pt": "a"}, {"pt": "b"}, {"pt": "o gatinho"}]})"));
    // 7 = 1 * 5 + 2 takes the third entry. The file was written after the gallery opened and after
    // this caption was first asked for, so an earlier answer must not be kept.
    EXPECT_EQ(gallery->getCaptionForPage(7), "o gatinho");
    EXPECT_EQ(gallery->getCaptionForPage(8), "") << "no entry for the fourth picture";
    // A downloaded file of the wrong shape still hides the bundle's, which had a caption for this
    // picture: the result is an empty text, not a fallback.
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(folder + "/labels.json", R"({"labels": 3})"));
    EXPECT_EQ(gallery->getCaptionForPage(7), "");
    EXPECT_EQ(gallery->getPathForCaption(99), std::nullopt) << "no pack 99 anywhere";
}

} // namespace
} // namespace gallery_test
