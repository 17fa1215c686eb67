/*
 * Pins down when the user may be asked for a rating and what an ask leaves behind. The decision
 * comes from hasUserRatedApplication, which weighs the grid's link, the network, debug mode,
 * stored stars, the number and time of earlier asks and the general pop-up gate. The tests steer
 * these through the defaults, the properties file and a settable clock, and mostly hold the others
 * open so that one reason decides. Asks are made through the real dialog or directly through
 * userWasAskedToRateApplication. Further tests cover the single dialog and its delegate, the
 * posted comment and the review link.
 */
#include "../popup/MarketingUiFixture.h"

#include "marketing/MarketingConstants.h"
#include "marketing/gridui/QZAGWindowView.h"
#include "marketing/news/QZNews.h"
#include "marketing/rate/QZRateApp.h"
#include "marketing/rate/QZRateThisAppView.h"

#include "platform/core/Utf16.h"
#include "platform/ui/views/Button.h"
#include "platform/foundation/data/PropertyList.h"

using namespace marketing_ui_test;

namespace {

// Counts its callbacks, so a test can tell one call from none or from a repeated one.
class Opener : public QZRateAppDelegate {
public:
    void userFinishedRatingApp() override { ++finished; }
    int finished = 0;
};

class RatePolicyTest : public MarketingUiFixture {
protected:
    void SetUp() override {
        MarketingUiFixture::SetUp();
        writeGrid({{"rateAppUrl", "https://rate.example/%@"}});
    }
    // True means "do not ask", which is wider than the wrapped name says: a missing link, no
    // network or a closed pop-up gate give true as well.
    static bool blocked() { return QZRateApp::hasUserRatedApplication(); }
    // An ask also restarts the general pop-up gate. Removing the stored time makes it count as
    // never set, so a check that follows depends on the rating rules alone.
    static void openGate() { platform::UserDefaults::standard().removeObject(kDefaultsPopUpTime); }
    static std::string propertiesPath() { return QZRateThisApp::documentsPath(QZRateThisApp::kPropertiesFile); }
    // Reads the file afresh at each call. A missing or unreadable file, or one without a
    // dictionary at its root, gives an empty dictionary.
    static platform::Dictionary properties() {
        auto file = platform::PropertyList::readFile(propertiesPath());
        return file && file->dictionary() ? *file->dictionary() : platform::Dictionary{};
    }
    // Shows the dialog and closes it by its close button; the slide-down ends after 0.4 s.
    void askAndClose(const std::shared_ptr<QZRateAppDelegate>& delegate = nullptr) {
        auto rate = QZRateApp::sharedRateApp();
        rate->showUserApplicationRateDialog(delegate);
        runFor(0.5);
        ASSERT_TRUE(rate->rateView());
        platform::tapAt(window(), onScreen(*rate->rateView()->btnClose()));
        runFor(0.5);
        ASSERT_FALSE(rate->isRateDialogShown());
    }
};

TEST_F(RatePolicyTest, NoUsableLinkOrNoNetworkNeverAsksEvenInDebugMode) {
    struct Case {
        const char* name;
        std::optional<std::string> link;
        bool online;
        bool debug;
        bool blocked;
    };
    // Debug mode is paired with a useless link and with a lost network to show that it overrides
    // neither. The last two rows are the only ones where asking is allowed.
    const Case cases[] = {
        {"no grid", std::nullopt, true, false, true},
        {"a one-character link", "x", true, true, true},
        {"offline", "https://rate.example/%@", false, false, true},
        {"offline in debug mode", "https://rate.example/%@", false, true, true},
        {"online in debug mode", "https://rate.example/%@", true, true, false},
        {"online, nothing asked yet", "https://rate.example/%@", true, false, false},
    };
    for (const auto& c : cases) {
        if (c.link)
            writeGrid({{"rateAppUrl", *c.link}});
        else {
            // The cached file and the grid in memory both go, since either could still supply a
            // link. Network and debug mode are set after this branch, so the reset cannot undo
            // them.
            platform::FileSystem::removeItem(QZAppsGrid::dataFilePath());
            resetMarketingStateForTesting();
        }
        setOnline(c.online);
        QZNews::sharedNews()->setDebugMode(c.debug);
        EXPECT_EQ(blocked(), c.blocked) << c.name;
    }
}

TEST_F(RatePolicyTest, DebugModeAsksWhateverWasAnsweredBefore) {
    // Two independent reasons block here, the stored stars and the finished ask count. Debug mode
    // has to lift both.
    platform::UserDefaults::standard().setInteger(QZRateThisApp::kStarsKey, 2);
    QZRateThisApp::userWasAskedToRateApplication(true);
    EXPECT_TRUE(blocked());
    QZNews::sharedNews()->setDebugMode(true);
    EXPECT_FALSE(blocked());
}

TEST_F(RatePolicyTest, UnansweredAsksPauseSixteenHoursAndTheThirdEndsAsking) {
    auto delegate = std::make_shared<Opener>();
    // Closing without a rating still counts as an ask, and the delegate hears of it exactly once.
    askAndClose(delegate);
    EXPECT_EQ(delegate->finished, 1);
    EXPECT_EQ(properties().get("didUserRateApp").asInt(), 1);
    EXPECT_TRUE(blocked()) << "the pop-up gate restarted with the ask";

    openGate();
    // Sixteen hours are 57600 seconds: one second less still blocks, one second more allows. The
    // gate was opened first, because its own eighteen hours would otherwise hide this limit.
    clock().setNow(kStartNow + 57599);
    EXPECT_TRUE(blocked());
    clock().setNow(kStartNow + 57601);
    EXPECT_FALSE(blocked());

    askAndClose();
    openGate();
    clock().advance(57601);
    EXPECT_FALSE(blocked()) << "two asks still allow a third";
    askAndClose();
    openGate();
    // Ten days are far beyond both pauses and the gate is open, so only the count of 3 can block
    // here.
    clock().advance(10 * 86400.0);
    EXPECT_EQ(properties().get("didUserRateApp").asInt(), 3);
    EXPECT_TRUE(blocked()) << "the third ask ends asking";
}

TEST_F(RatePolicyTest, RatingInTheStoreOrStoredStarsEndAsking) {
    // Passing true takes the count from nothing straight to 3, and no waiting time, here thirty
    // days, brings the question back.
    QZRateThisApp::userWasAskedToRateApplication(true);
    EXPECT_EQ(properties().get("didUserRateApp").asInt(), 3);
    openGate();
    clock().advance(30 * 86400.0);
    EXPECT_TRUE(blocked());

    // Deleting the file forgets the asks and allows a new one. The star set next is therefore the
    // only reason left, and a single star is enough.
    platform::FileSystem::removeItem(propertiesPath());
    EXPECT_FALSE(blocked());
    platform::UserDefaults::standard().setInteger(QZRateThisApp::kStarsKey, 1);
    EXPECT_TRUE(blocked());
}

TEST_F(RatePolicyTest, PopUpGateOpensStrictlyAfterEighteenHours) {
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_TRUE(QZRateApp::canShowPopUpAlert()) << "never set";
    defaults.setDouble(kDefaultsPopUpTime, 99);
    EXPECT_TRUE(QZRateApp::canShowPopUpAlert()) << "below 100 counts as never set";
    // Eighteen hours are 64800 seconds, so a pop-up 64799 seconds ago keeps the gate shut and one
    // 64801 seconds ago lets it open.
    defaults.setDouble(kDefaultsPopUpTime, kStartNow - 64799);
    EXPECT_FALSE(QZRateApp::canShowPopUpAlert());
    defaults.setDouble(kDefaultsPopUpTime, kStartNow - 64801);
    EXPECT_TRUE(QZRateApp::canShowPopUpAlert());
    QZNews::sharedNews()->setDebugMode(true);
    // At 91 seconds the normal limit would still be far away; debug mode shortens it to 90.
    defaults.setDouble(kDefaultsPopUpTime, kStartNow - 91);
    EXPECT_TRUE(QZRateApp::canShowPopUpAlert()) << "90 s in debug mode";
}

TEST_F(RatePolicyTest, AnAskKeepsTheFilesOtherKeysAndSetsAnUnreadableFileAside) {
    // The file starts with one ask and a key the rating code does not own. The next ask must raise
    // the count to 2 and write the foreign key back.
    platform::PropertyList::writeFile(propertiesPath(), platform::Dictionary{{"other", "kept"}, {"didUserRateApp", 1}},
                                      platform::PropertyList::Format::Xml);
    QZRateThisApp::userWasAskedToRateApplication(false);
    EXPECT_EQ(properties().get("other").asString(), "kept");
    EXPECT_EQ(properties().get("didUserRateApp").asInt(), 2);
    EXPECT_EQ(properties().get("didUserRateAppDateAtDate").date()->seconds, kStartNow);

    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(propertiesPath(), "not a property list"));
    // The ask above closed the pop-up gate again, so it is reopened to leave the unreadable file
    // as the only thing being judged.
    openGate();
    EXPECT_FALSE(blocked()) << "an unreadable record counts as never asked";
    QZRateThisApp::userWasAskedToRateApplication(false);
    // Counting starts over at 1, while the old content is kept beside the new file under the added
    // ".bad" ending instead of being overwritten.
    EXPECT_EQ(properties().get("didUserRateApp").asInt(), 1);
    EXPECT_EQ(platform::FileSystem::readText(propertiesPath() + ".bad").value_or(""), "not a property list");
}

TEST_F(RatePolicyTest, OneDialogAtATimeAndNoCallbackWithoutADelegate) {
    auto rate = QZRateApp::sharedRateApp();
    rate->showUserApplicationRateDialog({});
    runFor(0.5);
    const auto overlay = rate->rateAppView();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->superview(), window());
    auto late = std::make_shared<Opener>();
    // The ignored call must leave no trace: same overlay, one subview, no delegate taken over, and
    // further down no callback and no second ask in the file.
    rate->showUserApplicationRateDialog(late);
    EXPECT_EQ(rate->rateAppView(), overlay) << "the second show is ignored";
    EXPECT_EQ(overlay->subviews().size(), 1u);
    EXPECT_EQ(rate->delegate(), nullptr);

    platform::tapAt(window(), onScreen(*rate->rateView()->btnClose()));
    // Closing slides for 0.4 seconds. At 0.2 the dialog still counts as shown; at 0.2 + 0.3 = 0.5
    // it is gone and the overlay has left the window. The local pointer keeps the overlay alive
    // for that last look.
    runFor(0.2);
    EXPECT_TRUE(rate->isRateDialogShown()) << "still sliding away";
    runFor(0.3);
    EXPECT_FALSE(rate->isRateDialogShown());
    EXPECT_EQ(overlay->superview(), nullptr);
    EXPECT_EQ(late->finished, 0);
    EXPECT_EQ(properties().get("didUserRateApp").asInt(), 1);
}

TEST_F(RatePolicyTest, TheCommentIsAPlainPostWithTheStarsAndTheTextAsItsBody) {
    QZRateApp::sharedRateApp()->sendRateComment("too quiet", 3);
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return server.hits(MakerServer::kRateAppRoute) == 1; }));
    const auto request = server.requests(MakerServer::kRateAppRoute).front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/rest/parlane/v1/rate-app/iphone/");
    EXPECT_EQ(request.param("stars"), "3");
    EXPECT_EQ(request.param("devel"), "false");
    EXPECT_EQ(request.param("appId"), "qztuftin");
    EXPECT_TRUE(request.param("uid")) << "the generic pairs come along";
    // The body must equal the comment exactly, so the stars and the other pairs cannot travel
    // inside it.
    EXPECT_EQ(request.body, "too quiet");
    EXPECT_NE(request.header("Content-Type").value_or(""), "application/json");
    EXPECT_FALSE(request.header("Accept").value_or("").starts_with("application/json"));
}

// The cut body itself: the fake server, like the library it is built on, refuses form bodies over
// 8 KB, so the long cases are checked where the request's body is made.
TEST_F(RatePolicyTest, ALongCommentIsCutAtTenThousandCharactersNeverInsideAnEmoji) {
    // The limit counts UTF-16 units, not bytes: this emoji takes four bytes but two units, while
    // the accented letter below takes two bytes and one unit.
    const std::string emoji = "\xF0\x9F\x98\x80"; // two UTF-16 units
    auto repeat = [](const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    struct Case {
        const char* name;
        std::string text;
        std::string sent;
    };
    // In the third row 9999 letters and the emoji make 10001 units. A cut at 10000 would split the
    // pair, so the whole emoji is dropped and 9999 letters remain. In the fourth, 9998 + 2 fits
    // exactly and only the "b" goes.
    const Case cases[] = {
        {"10000 letters", std::string(10000, 'a'), std::string(10000, 'a')},
        {"10001 letters", std::string(10001, 'a'), std::string(10000, 'a')},
        {"an emoji across the cut", std::string(9999, 'a') + emoji + "b", std::string(9999, 'a')},
        {"an emoji that fits", std::string(9998, 'a') + emoji + "b", std::string(9998, 'a') + emoji},
        {"two-byte letters count once", repeat("\xC3\xA9", 10001), repeat("\xC3\xA9", 10000)},
    };
    for (const auto& c : cases) {
        const std::string sent = QZRateThisApp::cutComment(c.text);
        EXPECT_EQ(sent, c.sent) << c.name;
        EXPECT_TRUE(platform::isValidUtf8(sent)) << c.name;
    }
}

TEST_F(RatePolicyTest, TheReviewLinkTakesTheIdAsTextAndKeepsEveryOtherPercent) {
    struct Case {
        const char* name;
        std::string link;
        std::string opened;
    };
    const std::string id = QZRateApp::kPhoneStoreId;
    // The link comes from the grid and is treated as text, not as a format: only the first %@ is
    // replaced, and %n, %s and a second %@ stay as they are.
    const Case cases[] = {
        {"the grid's link", "https://rate.example/%@?a=%n%s", "https://rate.example/" + id + "?a=%n%s"},
        {"a second %@ stays", "https://rate.example/%@/%@", "https://rate.example/" + id + "/%@"},
    };
    for (const auto& c : cases) {
        writeGrid({{"rateAppUrl", c.link}});
        // The opener keeps its record across the cases, so each one is measured against the count
        // before it.
        const auto before = opener->openedUrls().size();
        QZRateApp::sharedRateApp()->showUserApplicationRateDialog({});
        runFor(0.5);
        // Finishing with true is called directly in place of tapping through the stars and the
        // store page. It opens the link and ends the dialog, which lets the next case show a new
        // one.
        QZRateApp::sharedRateApp()->rateDialogFinished(true);
        runFor(0.5);
        ASSERT_EQ(opener->openedUrls().size(), before + 1) << c.name;
        EXPECT_EQ(opener->openedUrls().back(), c.opened) << c.name;
    }
    // The built-in link goes through the same replacement, with "42" landing after the last "id=".
    EXPECT_EQ(QZRateThisApp::reviewLink(QZRateThisApp::kDefaultReviewLink, "42"),
              "itms-apps://reviews.store.invalid/WebObjects/MZStore.woa/wa/viewContentsUserReviews?"
              "type=Purple+Software&id=42");
}

} // namespace
