// The share screen and its flow lists as the kitten's scene uses them.

#include "marketing/MarketingState.h"
#include "marketing/grid/QZAppsGrid.h"
#include "marketing/RiduZoviRido.h"
#include "sharing/flows/facebook/QZFacebookTextSharingFlow.h"
#include "sharing/flows/QZPhotosVideoSharingFlow.h"
#include "sharing/recording/AnimRecording.h"
#include "sharing/services/facebook/QZFacebookSsoManager.h"
#include "sharing/views/QZSharingAfterPublishView.h"
#include "sharing/views/QZSharingAuthorizingView.h"
#include "sharing/views/QZSharingConvertingView.h"
#include "sharing/views/QZSharingEditTitleAndMessageView.h"
#include "sharing/core/QZSharingFlow.h"
#include "sharing/views/QZSharingMainView.h"
#include "sharing/QZSharingPlaybackViewController.h"
#include "sharing/views/QZSharingPublishingView.h"
#include "sharing/core/QZSharingViewController.h"
#include "sharing/flows/QZTextSharingFlowsFactory.h"
#include "sharing/flows/QZVideoSharingFlowsFactory.h"
#include "sharing/SharingGlobals.h"

#include "platform/core/ClassRegistry.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/Services.h"
#include "platform/graphics/Image.h"
#include "platform/messageui/MailComposerSimulator.h"
#include "platform/social/AccountStore.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Ids = std::vector<std::string>;

// Keeps order and repeats, so one comparison with the expected ids checks which flows are offered,
// in what order and how often.
Ids idsOf(const std::vector<std::shared_ptr<QZSharingFlow>>& flows) {
    Ids ids;
    for (const auto& flow : flows)
        ids.push_back(flow->id());
    return ids;
}

// What a flow needs to be offered is set up from outside: mail through the simulator, frameworks
// through the device profile, accounts through the account store and apps through the installed
// schemes. The tests vary these and compare the resulting lists.
class SharingScreensTest : public platform::UiTest {
protected:
    // The simulator is installed as the mail service and also kept in `mail_`, so a test can
    // switch mail on and off after the flows' code has started using it.
    void SetUp() override {
        UiTest::SetUp();
        home_.emplace();
        mail_ = std::make_shared<platform::MailComposerSimulator>();
        platform::Services::install<platform::MailComposerBackend>(mail_);
    }
    // Pending work runs first, while the services and the home it may use still exist. The
    // installed schemes are not reset here, so a test that changes them sets them back itself.
    void TearDown() override {
        runUntilIdle();
        resetMarketingStateForTesting();
        SharingGlobals::resetForTesting();
        platform::Services::reset();
        platform::DeviceProfile::resetCurrent();
        home_.reset();
        UiTest::TearDown();
    }

    // Works on a copy of the current profile and installs it again, so other offers set earlier
    // stay as they were.
    static void setSocialFramework(bool offered) {
        auto profile = platform::DeviceProfile::current();
        profile.setOffers(platform::DeviceProfile::kSocialFramework, offered);
        platform::DeviceProfile::setCurrent(profile);
    }
    // Replaces the whole grid file. Where a test has already used the grid, it resets the
    // marketing state first, so that the new text is read instead of the old values.
    static void writeGrid(const platform::Dictionary& document) {
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(),
                                                              platform::Json::serialize(platform::Value(document))));
    }

    std::optional<platform::testing::TemporaryHome> home_;
    std::shared_ptr<platform::MailComposerSimulator> mail_;
};

TEST_F(SharingScreensTest, VideoFlowsFollowTheGridOrderElseTheDefaultAndKeepTheAvailableOnes) {
    struct Case {
        const char* name;
        // Without a value the key is left out of the grid; an empty array writes the key with
        // nothing in it. Both must lead to the default order.
        std::optional<platform::Array> gridOrder;
        bool social;
        bool mail;
        // Whether the factory is given a sign-on manager or null.
        bool signOnManager;
        Ids expected;
        // The device's accounts and the social network's app.
        bool facebookAccount = true;
        bool twitterAccount = true;
        bool facebookApp = false;
    };
    using platform::Array;
    // In the last row "XX" is dropped as unknown and "MAIL" because mail is off. "RR" is a known
    // id outside the default order, and the repeated "YT" stays, which leaves YT, RR, YT. The
    // other rows keep the default order and lose the flows whose needs are not met.
    const Case cases[] = {
        {"default order, everything available", std::nullopt, true, true, true, {"PHOTOS", "MAIL", "FB", "TW", "YT"}},
        {"an empty grid list", Array{}, true, true, true, {"PHOTOS", "MAIL", "FB", "TW", "YT"}},
        {"no social framework: Facebook through the sign-on manager and the app", std::nullopt, false, true, true,
         {"PHOTOS", "MAIL", "FB", "YT"}, false, false, true},
        // The sign-on flow is offered only with the social network's app installed; a manager alone
        // is not enough.
        {"no social framework, a sign-on manager but no app: no Facebook", std::nullopt, false, true, true,
         {"PHOTOS", "MAIL", "YT"}, false, false, false},
        {"no social framework, no manager, no mail", std::nullopt, false, false, false, {"PHOTOS", "YT"}, false, false},
        {"the grid's order with a repeat and an unknown id", Array{"YT", "RR", "XX", "MAIL", "YT"}, true, false,
         true, {"YT", "RR", "YT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetMarketingStateForTesting();
        platform::Dictionary grid;
        if (c.gridOrder)
            grid.set("iosVideoShare", platform::Value(*c.gridOrder));
        writeGrid(grid);
        setSocialFramework(c.social);
        mail_->setCanSendMail(c.mail);
        auto store = platform::AccountStore::shared();
        // The store is shared, so accounts from the row before would otherwise make a flow
        // available here.
        store->removeAllAccounts();
        if (c.facebookAccount)
            store->addAccount({platform::SocialAccountType::facebook, "kit", "fb-token", ""});
        if (c.twitterAccount)
            store->addAccount({platform::SocialAccountType::twitter, "kit", "tk", "ts"});
        // The "fb" scheme stands for the installed app.
        platform::Application::shared().setInstalledSchemes(
            c.facebookApp ? std::set<std::string>{"http", "https", "mailto", "fb"} : std::set<std::string>{"http", "https", "mailto"});
        auto manager = c.signOnManager ? QZFacebookSsoManager::create() : nullptr;
        const auto flows = QZVideoSharingFlowsFactory::createStandardVideoSharingFlowsWithNiceVideoFileName(
            "Mirrow.mp4", "kitten,cartoon", manager);
        EXPECT_EQ(idsOf(flows), c.expected);
        for (const auto& flow : flows) {
            // The title is the same for each flow, but the file name goes to mail alone and the
            // keywords to "YT" alone. The other flows must have them empty.
            EXPECT_EQ(flow->videoTitle(), "Video");
            EXPECT_EQ(flow->niceShareFileName(), flow->id() == "MAIL" ? "Mirrow.mp4" : "");
            EXPECT_EQ(flow->keywords(), flow->id() == "YT" ? "kitten,cartoon" : "");
            EXPECT_TRUE(flow->isAvailable());
            // The device's account first, else the sign-on through the app.
            if (flow->id() == "FB") {
                // Both Facebook flows have the id "FB", so the id list cannot tell them apart and
                // the class name is checked instead. With an account and the framework the
                // account's flow wins, even though a manager is there too.
                EXPECT_EQ(platform::ClassRegistry::nameOf(*flow),
                          c.facebookAccount ? "QZFacebookIos6VideoSharingFlow" : "QZFacebookVideoSharingFlow");
            }
        }
    }
    // Puts back the schemes without the app for the tests that follow.
    platform::Application::shared().setInstalledSchemes({"http", "https", "mailto"});
}

TEST_F(SharingScreensTest, TwitterTakesTheNewerGenerationWhenItIsAvailable) {
    struct Case {
        const char* name;
        // Whether the device offers the newer social framework and the older Twitter one.
        bool social, older;
        const char* flowClass; // none: no Twitter button
    };
    // With both on offer the newer flow must win, and the list must hold one Twitter flow, not
    // two.
    const Case cases[] = {
        {"both generations", true, true, "QZTwitvidIos6VideoSharingFlow"},
        {"the older one only", false, true, "QZTwitvidIos5VideoSharingFlow"},
        {"neither", false, false, nullptr},
    };
    // A grid with "TW" alone leaves at most one flow, so an empty list means that neither
    // generation was available. The account is added once and is the same in each row, so the
    // frameworks make the only difference.
    writeGrid({{"iosVideoShare", platform::Value(platform::Array{"TW"})}});
    platform::AccountStore::shared()->addAccount({platform::SocialAccountType::twitter, "kit", "tk", "ts"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both offers are set on one copy, so no row inherits a framework from the row before.
        auto profile = platform::DeviceProfile::current();
        profile.setOffers(platform::DeviceProfile::kSocialFramework, c.social);
        profile.setOffers(platform::DeviceProfile::kTwitterFramework, c.older);
        platform::DeviceProfile::setCurrent(profile);
        const auto flows =
            QZVideoSharingFlowsFactory::createStandardVideoSharingFlowsWithNiceVideoFileName("Mirrow.mp4", "", nullptr);
        // The size is asserted and not just expected, because the next check reads the first
        // element.
        ASSERT_EQ(flows.size(), c.flowClass ? 1u : 0u);
        if (c.flowClass) {
            EXPECT_EQ(platform::ClassRegistry::nameOf(*flows[0]), c.flowClass);
        }
    }
}

TEST_F(SharingScreensTest, PhotosIsThePhotoAlbumFlowAndTheAgeGateFollowsTheGridText) {
    // An empty grid gives the default order, which begins with "PHOTOS", so the first flow is the
    // one to look at.
    writeGrid({});
    const auto flows = QZVideoSharingFlowsFactory::createStandardVideoSharingFlowsWithNiceVideoFileName(
        "Mirrow.mp4", "", QZFacebookSsoManager::create());
    ASSERT_FALSE(flows.empty());
    // The cast checks the actual type, which an id comparison would not.
    EXPECT_NE(std::dynamic_pointer_cast<QZPhotosVideoSharingFlow>(flows[0]), nullptr);
    EXPECT_EQ(flows[0]->shareType(), QZShareType::video);

    struct Case {
        const char* name;
        std::optional<platform::Value> value;
        // Three outcomes are possible: on, off and not stated. An absent key must give no value,
        // which differs from false, so a caller can tell the two apart.
        std::optional<bool> expected;
    };
    // The values are text and not JSON booleans, so "false" has to be read as a word; treating any
    // non-empty text as true would fail the second row.
    for (const Case& c : std::vector<Case>{{"the text true", platform::Value("true"), true},
                                           {"the text false", platform::Value("false"), false},
                                           {"absent", std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(c.name);
        // The rows share one `RiduZoviRido` accessor, so the state is reset before each grid is
        // written.
        resetMarketingStateForTesting();
        platform::Dictionary grid;
        if (c.value)
            grid.set("ageScreen", *c.value);
        writeGrid(grid);
        EXPECT_EQ(RiduZoviRido::sharedRiduZoviRido()->ageScreenEnabled(), c.expected);
    }
}

TEST_F(SharingScreensTest, LinkFlowsCarryTheLinkAndMayBeNone) {
    // Sheets need the platform's framework and an account; Facebook's own client needs its app, so
    // a sign-on manager alone no longer offers it. Only that client's flow carries the video's
    // title and picture.
    struct Case {
        const char* name;
        bool social;
        bool mail;
        bool facebookApp;
        // Expected ids for the call with a link alone, and below for the call that also has a
        // title, a picture and a manager.
        Ids plain;
        Ids withTitle;
    };
    // "FB" appears just in the titled lists. In the first row it comes from the framework, in the
    // second and fourth from the app, and in the third both are missing. In the last row the plain
    // list is empty, which is a valid result and not an error.
    const Case cases[] = {
        {"everything available", true, true, true, {"MAIL", "TW", "SW"}, {"MAIL", "FB", "TW", "SW"}},
        {"mail and the social network's app", false, true, true, {"MAIL"}, {"MAIL", "FB"}},
        {"mail only", false, true, false, {"MAIL"}, {"MAIL"}},
        {"the app only", false, false, true, {}, {"FB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSocialFramework(c.social);
        auto profile = platform::DeviceProfile::current();
        // Switched off so that "TW" cannot come from the older framework in the rows without the
        // social one.
        profile.setOffers(platform::DeviceProfile::kTwitterFramework, false); // the older composer
        platform::DeviceProfile::setCurrent(profile);
        auto store = platform::AccountStore::shared();
        store->removeAllAccounts();
        using platform::SocialAccountType;
        // The accounts are there in each row, so a missing "TW" or "SW" is due to the framework
        // and not to a missing account.
        for (auto type : {SocialAccountType::facebook, SocialAccountType::twitter, SocialAccountType::sinaWeibo})
            store->addAccount({type, "kit", "tk", "ts"});
        platform::Application::shared().setInstalledSchemes(
            c.facebookApp ? std::set<std::string>{"http", "https", "mailto", "fb"}
                          : std::set<std::string>{"http", "https", "mailto"});
        mail_->setCanSendMail(c.mail);
        const auto plain = QZTextSharingFlowsFactory::createStandardLinkSharingFlowsWithLink("http://v.example/1");
        EXPECT_EQ(idsOf(plain), c.plain);
        const auto titled = QZTextSharingFlowsFactory::createStandardLinkSharingFlowsWithVideoTitle(
            std::string("My kitten"), "http://v.example/2", std::string("http://v.example/2.jpg"),
            QZFacebookSsoManager::create());
        EXPECT_EQ(idsOf(titled), c.withTitle);
        for (const auto& flow : plain)
            EXPECT_EQ(flow->shareLink(), "http://v.example/1");
        for (const auto& flow : titled) {
            EXPECT_EQ(flow->shareLink(), "http://v.example/2");
            // The cast succeeds just for the flow of Facebook's own client. With the social
            // framework the "FB" flow is of another type, so reaching this block with the
            // framework on is a failure.
            if (auto facebook = std::dynamic_pointer_cast<QZFacebookTextSharingFlow>(flow)) {
                EXPECT_FALSE(c.social);
                EXPECT_EQ(facebook->linkName(), "My kitten");
                EXPECT_EQ(facebook->linkPictureUrl(), "http://v.example/2.jpg");
            }
        }
    }
    // The last row left the app's scheme installed, so with the framework and mail off the missing
    // manager is the one thing that keeps "FB" out of the list.
    setSocialFramework(false);
    mail_->setCanSendMail(false);
    EXPECT_TRUE(QZTextSharingFlowsFactory::createStandardLinkSharingFlowsWithVideoTitle(std::string("t"), "l",
                                                                                        std::string("p"), nullptr)
                    .empty())
        << "the social network's client needs the sign-on manager";
    platform::Application::shared().setInstalledSchemes({"http", "https", "mailto"});
}

// A delegate that notes what it was asked and gives a preset answer. It runs the completion before
// it returns, so the test can check the effect right after the call.
class LinkOpener : public QZSharingViewControllerDelegate {
public:
    bool openLinkSharingForFlow(const std::shared_ptr<QZSharingFlow>& flow,
                                const std::shared_ptr<QZSharingViewController>& sharing,
                                std::function<void()> completion) override {
        asked.push_back(flow->id());
        from = sharing;
        // The completion may be empty, as when a publish is reported without one, and calling an
        // empty `std::function` throws.
        if (completion)
            completion();
        return answer;
    }
    // What the screen is told; the test switches it to false to see that the refusal is passed on.
    bool answer = true;
    Ids asked;
    std::shared_ptr<QZSharingViewController> from;
};

TEST_F(SharingScreensTest, TheShareScreenClosesOnceAndAsksItsDelegateAfterAPublish) {
    auto screen = QZSharingViewController::create();
    auto opener = std::make_shared<LinkOpener>();
    int closes = 0;
    screen->setDelegate(opener);
    screen->setCloseBlock([&] { ++closes; });
    screen->setShareType(QZSharingViewController::ShareType::video);
    screen->setFacebookSsoManager(QZFacebookSsoManager::create());
    screen->setPlaybackViewController(QZSharingPlaybackViewController::create());
    // Plain flows with nothing but an id are enough, since this test looks at the screen and not
    // at publishing itself.
    auto flows = std::vector<std::shared_ptr<QZSharingFlow>>{QZSharingFlow::create("MAIL"), QZSharingFlow::create("YT")};
    // The screen gets its views from outside, and they are in place before it is presented.
    screen->setMainView(QZSharingMainView::initWithSharingFlows(flows));
    screen->setConvertingView(QZSharingConvertingView::create());
    screen->setAuthorizingView(QZSharingAuthorizingView::create());
    screen->setEditMessageView(QZSharingEditTitleAndMessageView::create());
    screen->setPublishingView(QZSharingPublishingView::create());
    screen->setAfterPublishView(QZSharingAfterPublishView::create());
    screen->addBackgroundImage(platform::Image::filled(4, 4, platform::Color::white()), platform::ContentMode::scaleAspectFill);

    auto root = platform::ViewController::create();
    window()->setRootViewController(root);
    root->presentViewController(screen, true);
    // Lets the animated presentation finish, so the layout is final when it is checked.
    runFor(1);

    // Back to front: the picture with its darkening view inside it, then the full-frame main view.
    const auto& layers = screen->view()->subviews();
    // Five more views were handed over above, but a freshly opened screen holds just these two
    // layers; the views for later steps are not in it yet.
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0], screen->backgroundView());
    EXPECT_EQ(layers[1], screen->mainView());
    EXPECT_EQ(screen->backgroundView()->subviews(), std::vector<std::shared_ptr<platform::View>>{screen->darkeningView()});
    EXPECT_EQ(screen->mainView()->frame(), screen->view()->frame());
    EXPECT_EQ(screen->backgroundView()->contentMode(), platform::ContentMode::scaleAspectFill);
    ASSERT_EQ(screen->mainView()->flowButtons().size(), 2u);
    // The buttons follow the order of the flows, so index 1 belongs to "YT", and the title is
    // derived from that id.
    EXPECT_EQ(screen->mainView()->flowButtons()[1]->currentTitle(), "YouTube");
    // The animation view can be reached although the playback screen was never presented.
    EXPECT_NE(screen->playbackViewController()->animationView(), nullptr);

    bool shown = false;
    // The return value is the delegate's answer, and the completion travels through the screen to
    // the delegate, which runs it.
    EXPECT_TRUE(screen->didPublishWithFlow(flows[1], [&] { shown = true; }));
    EXPECT_EQ(opener->asked, Ids{"YT"});
    EXPECT_EQ(opener->from, screen);
    EXPECT_TRUE(shown);
    opener->answer = false;
    // With the answer now false, the screen reports false as well. No completion is passed this
    // time.
    EXPECT_FALSE(screen->didPublishWithFlow(flows[0]));
    // Without a delegate nobody can open the link sharing, so the result is false and the missing
    // delegate must not cause a crash.
    screen->setDelegate({});
    EXPECT_FALSE(screen->didPublishWithFlow(flows[0])) << "no delegate";

    screen->close();
    // The second call must do nothing: the close block has run once and the count stays at 1.
    screen->close();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(screen->isClosed());
}

// Follows the two flags through one cycle. Before a recording both are off, during it just
// `isRecording` is on, and after the stop just `isAnimationReplay`.
TEST_F(SharingScreensTest, AStoppedRecordingIsReplayedUntilTheNextRecordingStarts) {
    auto recording = AnimRecording::sharedRecording();
    EXPECT_FALSE(recording->isRecording());
    EXPECT_FALSE(recording->isAnimationReplay());
    recording->startRecording();
    EXPECT_TRUE(recording->isRecording());
    EXPECT_FALSE(recording->isAnimationReplay());
    // Gives the recording some length before it is stopped.
    runFor(1);
    recording->stopRecording();
    EXPECT_FALSE(recording->isRecording());
    EXPECT_TRUE(recording->isAnimationReplay());
    // Preparing for a new recording is enough to end the replay state; `startRecording` need not
    // be called for that.
    recording->reInitForNewRecording();
    EXPECT_FALSE(recording->isAnimationReplay());
}

} // namespace
