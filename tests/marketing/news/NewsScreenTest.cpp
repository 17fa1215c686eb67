/*
 * Drives the news screen in two ways: shown over a parent from the stored pending item, or created
 * straight from an item where only its views matter. For a real show the item is stored, approved
 * by the pending check and then presented, in that order. Button presses are followed to their
 * effects: the link opened, the delegate told, the stored news deleted and the event recorded. The
 * device profile, the status bar and the url opener are shared by the process, so tests set them
 * before a screen is made and restore or replace them where a later round depends on it.
 */
#include "NewsFixture.h"

#include "marketing/news/QZNewsViewController.h"

#include "platform/graphics/Image.h"
#include "platform/testing/media/ColourContrast.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/text/TextView.h"

namespace news_test {
namespace {

using platform::Rect;

class NewsScreenTest : public NewsFixture {
public:
    // The pending item approved and shown over the parent.
    std::shared_ptr<QZNewsViewController> show(const Dictionary& pending, int side = 194) {
        storePending(pending, side);
        // This is more than a question: it also loads the item that showPendingNews presents. A
        // refusal gives nullptr, which callers must test for.
        if (!news()->hasPendingNewsToShow())
            return nullptr;
        news()->showPendingNews(parent);
        // Lets the presentation take place. The cast below gives nullptr if nothing, or some other
        // screen, is presented.
        runFor(0.5);
        return std::dynamic_pointer_cast<QZNewsViewController>(parent->presentedViewController());
    }
    // The buttons act on touchDown, so a press needs no release.
    static void press(const std::shared_ptr<platform::Button>& button) {
        button->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    }
    // The smallest useful item: it has no button text and no link, so the screen falls back to its
    // own button title.
    static Dictionary plain() { return Dictionary{{"newsId", "n1"}, {"timestamp", "1"}, {"title", "Hello"}}; }
};

TEST_F(NewsScreenTest, TheDialogShowsTheItemAndItsPicture) {
    auto screen = show(Dictionary{{"newsId", "n1"}, {"timestamp", "1"}, {"title", "Meet the puppy"},
                                  {"description", "A new friend"}, {"okButtonText", "Get it"}});
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->lblTitle()->text(), "Meet the puppy");
    EXPECT_EQ(screen->txtDescription()->text(), "A new friend");
    EXPECT_EQ(screen->btnDownload()->currentTitle(), "Get it");
    EXPECT_FALSE(screen->btnUrl()->isHidden());
    ASSERT_NE(screen->btnUrl()->currentImage(), nullptr);
    EXPECT_EQ(screen->btnUrl()->currentImage()->pixelWidth(), 194) << "decoded from the stored picture";
    EXPECT_EQ(screen->btnUrl()->frame(), Rect::make(26, 24, 194, 194));
    // A corner radius rounds a picture only when the view also clips to its bounds, so the two are
    // checked together.
    EXPECT_EQ(screen->btnUrl()->imageView()->cornerRadius(), 25);
    EXPECT_TRUE(screen->btnUrl()->imageView()->clipsToBounds());
    EXPECT_EQ(screen->modalTransitionStyle(), platform::ModalTransitionStyle::crossDissolve);
    // Showing also writes a decoded copy of the picture beside the stored one; where a picture is
    // refused, this file must be absent.
    EXPECT_TRUE(platform::FileSystem::exists(QZNews::decodedImagePath()));
    EXPECT_TRUE(news()->didShowNewsDialog());
    EXPECT_EQ(news()->newsLoadStep(), "news-show");
}

TEST_F(NewsScreenTest, WithoutAPictureOrAButtonTextTheRestStaysInPlace) {
    auto item = QZNewsItem::newsItemWithDictionary(plain());
    // The two items differ only in this picture, which is set directly and needs no stored file.
    item->setNewsUIImage(platform::Image::filled(194, 194, platform::Color::white()));
    auto with = QZNewsViewController::create(item);
    // Asking for the view builds it; the buttons and labels have their frames only after that.
    with->view();
    auto without = QZNewsViewController::create(QZNewsItem::newsItemWithDictionary(plain()));
    without->view();
    EXPECT_FALSE(with->btnUrl()->isHidden());
    EXPECT_TRUE(without->btnUrl()->isHidden());
    EXPECT_EQ(without->btnDownload()->currentTitle(), "More info");
    // Compares the frames in pairs, so a hidden picture has to keep its space instead of letting
    // the others move up.
    for (const auto& [a, b] : {std::pair{with->lblTitle()->frame(), without->lblTitle()->frame()},
                               std::pair{with->txtDescription()->frame(), without->txtDescription()->frame()},
                               std::pair{with->btnDownload()->frame(), without->btnDownload()->frame()},
                               std::pair{with->btnClose()->frame(), without->btnClose()->frame()}})
        EXPECT_EQ(a, b);
}

TEST_F(NewsScreenTest, LayoutPerDevice) {
    struct Case {
        platform::DeviceProfile::Kind kind;
        bool landscape;
        Rect image;
        Rect close;
        platform::Color background;
    };
    using Kind = platform::DeviceProfile::Kind;
    // The close button keeps its distance from the right edge: 270 + 40 leaves 10 of 320 points,
    // 430 + 40 leaves 10 of 480, and 445 + 80 leaves 15 of the tablet sheet's 540. On the 4-inch
    // phone the shift is (568 - 480) / 2 = 44, so 24 becomes 68 and 10 becomes 54.
    const Case cases[] = {
        {Kind::Phone, false, Rect::make(26, 24, 194, 194), Rect::make(270, 10, 40, 40), platform::Color::clear()},
        // The 480-point layout moved 44 points down, between black bands.
        {Kind::RetinaPhone4Inch, false, Rect::make(26, 68, 194, 194), Rect::make(270, 54, 40, 40),
         platform::Color::black()},
        {Kind::Phone, true, Rect::make(27, 100, 194, 194), Rect::make(430, 10, 40, 40), platform::Color::clear()},
        {Kind::Pad, false, Rect::make(49, 42, 194, 194), Rect::make(445, 15, 80, 80), platform::Color::clear()},
    };
    for (const auto& c : cases) {
        // Packs both settings into one number for the failure message: the last digit is 1 for
        // landscape, and the digits before it are the kind.
        SCOPED_TRACE(static_cast<int>(c.kind) * 10 + c.landscape);
        // The profile and the orientation have to be in place before the screen is made, because
        // its layout is chosen from them.
        platform::DeviceProfile::setCurrent(platform::DeviceProfile(c.kind));
        platform::Application::shared().setStatusBarOrientation(
            c.landscape ? platform::InterfaceOrientation::landscapeRight : platform::InterfaceOrientation::portrait);
        auto screen = QZNewsViewController::create(QZNewsItem::newsItemWithDictionary(plain()));
        screen->view();
        EXPECT_EQ(screen->btnUrl()->frame(), c.image);
        EXPECT_EQ(screen->btnClose()->frame(), c.close);
        EXPECT_EQ(screen->view()->backgroundColor(), c.background);
    }
    // The orientation belongs to the shared application and would otherwise carry over into later
    // tests.
    platform::Application::shared().setStatusBarOrientation(platform::InterfaceOrientation::portrait);
}

// The action button's title (white, as the platform draws a custom button's title) reads on its
// picture on every layout.
TEST_F(NewsScreenTest, TheActionButtonsTitleReadsOnItsPicture) {
    using Kind = platform::DeviceProfile::Kind;
    for (const auto& [kind, landscape] :
         {std::pair{Kind::RetinaPhone, false}, std::pair{Kind::Phone, true}, std::pair{Kind::Pad, false}}) {
        SCOPED_TRACE(static_cast<int>(kind) * 10 + landscape);
        platform::DeviceProfile::setCurrent(platform::DeviceProfile(kind));
        platform::Application::shared().setStatusBarOrientation(
            landscape ? platform::InterfaceOrientation::landscapeRight
                      : platform::InterfaceOrientation::portrait);
        auto screen = QZNewsViewController::create(QZNewsItem::newsItemWithDictionary(plain()));
        screen->view();
        const auto button = screen->btnDownload();
        // Makes sure that there is a title to read before its colour is judged.
        ASSERT_EQ(button->currentTitle(), "More info");
        const auto picture = button->backgroundImageForState(platform::ControlState::normal);
        ASSERT_TRUE(picture);
        // The picture is reduced to its average colour, so the ratio speaks for the background as
        // a whole and not for the spot behind the letters. A ratio of 1 would mean no difference
        // at all.
        EXPECT_GE(platform::testing::contrastRatio(button->titleColorForState(platform::ControlState::normal),
                                                   platform::testing::averageColour(*picture)),
                  3.0);
    }
    platform::Application::shared().setStatusBarOrientation(platform::InterfaceOrientation::portrait);
}

TEST_F(NewsScreenTest, TheStatusBarHidesWhileShownAndComesBackAtClose) {
    auto& application = platform::Application::shared();
    // Starts with the bar visible, so that hiding it can only be the screen's doing.
    application.setStatusBarHidden(false);
    auto screen = show(plain());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(application.isStatusBarHidden());
    press(screen->btnClose());
    // Checked without running the loop: the bar comes back with the press itself and does not wait
    // for the dismissal.
    EXPECT_FALSE(application.isStatusBarHidden());

    // A screen made while the bar was hidden leaves it hidden.
    application.setStatusBarHidden(true);
    auto hidden = QZNewsViewController::create(QZNewsItem::newsItemWithDictionary(plain()));
    // This screen was never presented, so closing it can rely only on what it noted about the bar
    // when it was made.
    hidden->closeView();
    EXPECT_TRUE(application.isStatusBarHidden());
}

TEST_F(NewsScreenTest, ButtonsReportOpenAndClose) {
    struct Case {
        const char* button;
        const char* word;
        std::vector<std::string> opened;
    };
    // The recorded word is the button's own word, a space and the item's appId. The image opens
    // the same link as the action button, while close opens none.
    const Case cases[] = {
        {"action", "download qzpuppy", {"https://apps.example/qzpuppy"}},
        {"image", "image qzpuppy", {"https://apps.example/qzpuppy"}},
        {"close", "close qzpuppy", {}},
    };
    // The delegate's count runs on through the rounds, so each one expects exactly one more than
    // the last.
    int closes = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Without the reset, the second round would be refused as already shown.
        news()->resetNewsDisplayState();
        auto screen = show(Dictionary{{"newsId", "n1"},
                                      {"timestamp", "1"},
                                      {"appId", "qzpuppy"},
                                      {"url", "https://apps.example/qzpuppy"}});
        ASSERT_NE(screen, nullptr);
        const std::string which = c.button;
        // Picks the button by its name in the table; any name other than "action" or "image"
        // presses close.
        press(which == "action" ? screen->btnDownload() : which == "image" ? screen->btnUrl() : screen->btnClose());
        runFor(0.5);
        EXPECT_EQ(parent->presentedViewController(), nullptr) << "closed";
        EXPECT_EQ(delegate->closed, ++closes);
        EXPECT_EQ(news()->newsLoadStep(), "news-closed");
        // Closing deletes the item and its picture whichever button was used, so each round has to
        // store them again.
        EXPECT_FALSE(QZNews::hasNewsSplashDict()) << "the pending news is deleted";
        EXPECT_FALSE(platform::FileSystem::exists(QZNews::newsSplashImagePath()));
        const auto events = analyticsEvents("NewsScreen");
        ASSERT_FALSE(events.empty());
        // Events of earlier rounds remain in the list, so the last one is compared.
        EXPECT_EQ(events.back().second, platform::Value(Dictionary{{"selected", c.word}}));
        EXPECT_EQ(opener->openedUrls(), c.opened);
        // A new opener starts with an empty list of urls. It must also be installed, or the next
        // screen would still report to the old one.
        opener = std::make_shared<platform::RecordingUrlOpener>();
        platform::Services::install<platform::UrlOpener>(opener);
    }
}

TEST_F(NewsScreenTest, ADelegateThatHandlesTheLinkKeepsItFromThePlatform) {
    delegate->handles = true;
    auto screen = show(Dictionary{{"newsId", "n1"}, {"timestamp", "1"}, {"url", "https://apps.example/x"}});
    ASSERT_NE(screen, nullptr);
    press(screen->btnDownload());
    runFor(0.5);
    // The delegate has taken the link, so the platform must not open it a second time; the screen
    // closes all the same.
    EXPECT_TRUE(opener->openedUrls().empty());
    EXPECT_EQ(parent->presentedViewController(), nullptr);
}

TEST_F(NewsScreenTest, ATextMessageLinkOpensTheComposerAndClosesWhenItFinishes) {
    struct Case {
        platform::MessageComposeResult result;
        std::size_t sendEvents;
    };
    // The order matters, because the send events add up over the rounds: cancelled first leaves 0,
    // then sent makes 1. The other way round, the cancelled round would already find 1.
    for (const auto& c : {Case{platform::MessageComposeResult::cancelled, 0}, Case{platform::MessageComposeResult::sent, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.result));
        news()->resetNewsDisplayState();
        const std::string link = primary.url("/r/1?a=1&redirectUrl=qzmsg%3A%2F%2FHi%2520you");
        auto screen = show(Dictionary{{"newsId", "n1"}, {"timestamp", "1"}, {"url", link}});
        ASSERT_NE(screen, nullptr);
        // The delegate is shared by both rounds, so the count is compared with its value before
        // the press.
        const int closedBefore = delegate->closed;
        press(screen->btnDownload());
        runFor(0.5);
        ASSERT_NE(sms->lastComposer(), nullptr);
        EXPECT_EQ(sms->requests().back().body, "Hi you");
        // Closing at once would take away the screen that the composer belongs to, so nothing may
        // be reported until the composer is answered.
        EXPECT_EQ(delegate->closed, closedBefore) << "the screen waits for the composer";
        ASSERT_TRUE(sms->answerLast(c.result));
        runFor(1.0);
        EXPECT_EQ(parent->presentedViewController(), nullptr);
        EXPECT_EQ(delegate->closed, closedBefore + 1);
        EXPECT_EQ(analyticsEvents("smsSend").size(), c.sendEvents);
        if (c.sendEvents) {
            EXPECT_EQ(analyticsEvents("smsSend").back().second, platform::Value(Dictionary{{"source", "news"}}));
        }
    }
    ASSERT_TRUE(settled());
    // Two rounds make two requests in all: the redirect address is called to count the click,
    // while the message link inside it is handled by the app.
    EXPECT_EQ(primary.requests(MakerServer::kRedirectRoute).size(), 2u) << "one click count per link, not followed";
}

TEST_F(NewsScreenTest, ANewerItemArrivingDuringTheShowSurvivesItsClose) {
    auto screen = show(plain());
    ASSERT_NE(screen, nullptr);
    // n5 takes the place of n1 on disk while n1 is still on screen. Closing must therefore delete
    // the pending news only if it is still the item that was shown.
    news()->processNewsData(item("5"));
    ASSERT_TRUE(settled());
    press(screen->btnClose());
    runFor(0.5);
    EXPECT_EQ(pendingId(), "n5");
    EXPECT_TRUE(platform::FileSystem::exists(QZNews::newsSplashImagePath()));
    // The report is made when n5 arrives, since the show of n1 still counts at that moment; the
    // close adds none.
    EXPECT_EQ(noImpressions(), (std::vector<NoImpression>{{"n5", "already-shown", "gotNewSplashScreenData"}}));
}

TEST_F(NewsScreenTest, WithoutAnApprovedItemShowingOnlyReports) {
    storePending(plain());
    // hasPendingNewsToShow was not called, so no item is loaded; the stored files alone are not
    // enough for a show.
    news()->showPendingNews(parent);
    runFor(0.5);
    EXPECT_EQ(parent->presentedViewController(), nullptr);
    EXPECT_EQ(noImpressions(), (std::vector<NoImpression>{{"n1", "showPendingNews-but-loadedNewsItem-nil"}}));
}

// A picture an older version kept, carrying 8 MB of text, is not decoded: the item shows without it.
TEST_F(NewsScreenTest, AHeavyPictureLeftOnDiskIsNotDecoded) {
    storePending(plain());
    // The picture still measures 194 x 194 pixels, so it is the 8,000,000 bytes of text and not
    // its size on screen that rules it out.
    const std::string heavy = MakerServer::withTextChunk(MakerServer::squarePng(194), 8000000);
    ASSERT_TRUE(platform::FileSystem::writeFileAtomically(QZNews::newsSplashImagePath(),
                                                          platform::Data(heavy.begin(), heavy.end())));
    // The check still says yes, because the picture file exists; its content is judged later, when
    // the picture is loaded for the show.
    ASSERT_TRUE(news()->hasPendingNewsToShow());
    news()->showPendingNews(parent);
    runFor(0.5);
    auto screen = std::dynamic_pointer_cast<QZNewsViewController>(parent->presentedViewController());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->lblTitle()->text(), "Hello");
    // The refused picture is treated like a missing one: its button is hidden, and no decoded copy
    // is written.
    EXPECT_TRUE(screen->btnUrl()->isHidden());
    EXPECT_FALSE(platform::FileSystem::exists(QZNews::decodedImagePath()));
}

TEST_F(NewsScreenTest, ABigPictureOnARetinaScreenIsTakenAtScaleTwo) {
    struct Case {
        platform::DeviceProfile::Kind kind;
        int side;
        double scale;
    };
    using Kind = platform::DeviceProfile::Kind;
    // Scale 2 needs both a retina screen and the big picture: 388 / 2 = 194 points, the size of
    // the picture's place in the layout. A 194-pixel picture on retina is already 194 points at
    // scale 1.
    for (const auto& c : {Case{Kind::RetinaPhone, 388, 2}, Case{Kind::RetinaPhone, 194, 1}, Case{Kind::Phone, 388, 1}}) {
        SCOPED_TRACE(c.side);
        platform::DeviceProfile::setCurrent(platform::DeviceProfile(c.kind));
        storePending(plain(), c.side);
        const auto image = QZNews::getNewsUIImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->scale(), c.scale);
        // The scale changes only the size in points; the pixels are kept as stored and not
        // resampled.
        EXPECT_EQ(image->pixelWidth(), c.side);
    }
}

} // namespace
} // namespace news_test
