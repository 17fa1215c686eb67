// Sharing a performance: the share screen after a recording the user ended, the sign-on return
// that opens it (or the gallery) before the scene is built, and the link share screen after a
// video was published.

#include "EntriesFixture.h"

#include "sharing/services/facebook/QZFacebookSsoManager.h"
#include "sharing/views/QZSharingEditMessageView.h"
#include "sharing/views/QZSharingEditTitleAndMessageView.h"
#include "sharing/core/QZSharingFlow.h"
#include "sharing/flows/facebook/QZFacebookTextSharingFlow.h"
#include "sharing/views/QZSharingMainView.h"
#include "sharing/QZSharingPlaybackViewController.h"
#include "sharing/RecordingAnimation.h"

#include "platform/foundation/Services.h"
#include "platform/messageui/MailComposerSimulator.h"
#include "platform/social/AccountStore.h"
#include "platform/ui/app/Application.h"

namespace kitten_test {
namespace {

// Unlike the other entry tests, this class does not launch in SetUp: each test passes its own
// preparation to launch(), because the sign-on state has to be in place before the scene is shown.
class SharingEntryTest : public EntriesTest {
protected:
    // Ends the recording as the user would and returns the share screen that this presents, or
    // null when no screen or one of another class is up.
    std::shared_ptr<QZSharingViewController> shareRecording() {
        scene->stopAnimationRecording(true, true);
        return presented<QZSharingViewController>();
    }
    // Keeps the order of the flows, so a comparison with the expected ids also checks the order in
    // which they are offered.
    static std::vector<std::string> ids(const std::vector<std::shared_ptr<QZSharingFlow>>& flows) {
        std::vector<std::string> out;
        for (const auto& flow : flows)
            out.push_back(flow->id());
        return out;
    }
};

TEST_F(SharingEntryTest, ARecordingTheUserEndedOpensTheShareScreenAndClosingResumesTheScene) {
    launch([](TuftinCharacterStatus& s, VessioAppDelegate& app, TestKitten&) {
        // Starts as true, so that the false read from the saved status further down proves that
        // opening the share screen cleared it.
        s.setReturnToPuzzlesAfterFbSso(true);
        app.setFacebookSsoManager(QZFacebookSsoManager::create());
    });
    auto sharing = shareRecording();
    ASSERT_TRUE(sharing);
    EXPECT_TRUE(scene->animationsPaused());
    EXPECT_EQ(sharing->shareType(), QZSharingViewController::ShareType::video);
    // The cast gives the address of the scene's delegate part, which can differ from the address
    // of the scene object itself.
    EXPECT_EQ(sharing->delegate().get(), static_cast<QZSharingViewControllerDelegate*>(scene.get()));
    EXPECT_EQ(sharing->facebookSsoManager(), delegate_->facebookSsoManager());
    EXPECT_EQ(sharing->modalTransitionStyle(), platform::ModalTransitionStyle::crossDissolve);
    ASSERT_TRUE(sharing->playbackViewController());
    // The playback must use the scene's own recording and audio controller, compared here as the
    // same objects.
    EXPECT_EQ(sharing->playbackViewController()->recordingAnimation(), scene->recAnimation());
    EXPECT_EQ(sharing->playbackViewController()->audioController(), scene->audioController());
    ASSERT_TRUE(sharing->mainView());
    EXPECT_FALSE(sharing->mainView()->sharingFlows().empty());
    // The keywords belong to the YouTube flow; the other flows are passed over.
    for (const auto& flow : sharing->mainView()->sharingFlows()) {
        if (flow->id() == QZSharingFlow::kYouTube) {
            EXPECT_EQ(flow->keywords(), MirrowViewController::kVideoKeywords);
        }
    }
    // A video is shared with a title and a message. The link screen, tested further down, has a
    // view for the message alone.
    EXPECT_TRUE(std::dynamic_pointer_cast<QZSharingEditTitleAndMessageView>(sharing->editMessageView()));
    EXPECT_TRUE(sharing->convertingView() && sharing->authorizingView() && sharing->publishingView() &&
                sharing->afterPublishView());
    ASSERT_TRUE(sharing->backgroundView());
    EXPECT_TRUE(sharing->backgroundView()->image());
    auto saved = TuftinCharacterStatus::loadStatus();
    EXPECT_FALSE(saved->returnToPuzzlesAfterFbSso());
    EXPECT_FALSE(saved->returnToFacebookInvite());

    runFor(0.5);
    sharing->close();
    runFor(0.5);
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_FALSE(scene->animationsPaused());
}

TEST_F(SharingEntryTest, ASignOnReturnOpensItsScreenBeforeTheSceneAndClosingBuildsIt) {
    struct Case {
        const char* name;
        bool toPuzzles, toInvite;
        const char* screen; // class of the screen opened before the scene; empty: none
    };
    // The two flags choose the screen. With neither set the user came from sharing, with the
    // puzzles flag alone from the gallery. With the invite flag added no screen is presented, and
    // the scene is built at once.
    const Case cases[] = {
        {"from sharing", false, false, "QZSharingViewController"},
        {"from the gallery", true, false, "QZPuzzleGalleryViewController"},
        {"from an invite", true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launch([&](TuftinCharacterStatus& s, VessioAppDelegate& app, TestKitten&) {
            s.setReturnToPuzzlesAfterFbSso(c.toPuzzles);
            s.setReturnToFacebookInvite(c.toInvite);
            app.setIsSingleSignOnStart(true);
        });
        runFor(0.5);
        auto screen = nav->presentedViewController();
        EXPECT_EQ(screen ? screen->className() : std::string(), c.screen);
        // Exactly one of the two holds: a screen is up and the scene has no animated view yet, or
        // there is no screen and the scene is already built.
        EXPECT_EQ(scene->myAnimatedView() == nullptr, screen != nullptr);
        if (auto sharing = std::dynamic_pointer_cast<QZSharingViewController>(screen)) {
            EXPECT_FALSE(sharing->playbackViewController()) << "nothing was recorded in this run";
            sharing->close();
            runFor(0.5);
            // Closing the share screen ends the sign-on start, so the delegate no longer reports
            // one.
            EXPECT_FALSE(delegate_->isSingleSignOnStart());
        }
        if (auto gallery = std::dynamic_pointer_cast<QZPuzzleGalleryViewController>(screen)) {
            gallery->touchClose();
            runFor(0.5);
        }
        // Holds for all three cases: after the screen was closed, or with none opened, the built
        // scene is what remains.
        EXPECT_FALSE(nav->presentedViewController());
        EXPECT_TRUE(scene->myAnimatedView());
        // The fixture is renewed by hand, as GoogleTest does it once per test and not per case.
        // Ending with SetUp leaves a live fixture for the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(SharingEntryTest, APublishedVideoOpensTheLinkShareScreenOverTheFirst) {
    // Sheets need the platform's framework and an account; Facebook's own client needs its app
    // (a sign-on manager alone no longer offers it). Only that client's flow carries the video's
    // title and picture.
    struct Case {
        const char* name;
        const char* flow;
        bool social, mail, signOn, facebookApp;
        std::vector<std::string> flows; // none: no link screen
    };
    // The published service is left out of its own link screen. With everything on offer, a
    // Facebook video gets MAIL, TW and SW, while a YouTube video gets FB as well. With only
    // Facebook's app available, a YouTube video still has FB, but a Facebook video has nothing
    // left and no screen opens.
    const Case cases[] = {
        {"Facebook: plain link flows", "FB", true, true, true, true, {"MAIL", "TW", "SW"}},
        {"YouTube: flows with the video", "YT", true, true, false, false, {"MAIL", "FB", "TW", "SW"}},
        {"YouTube, the social network's app only", "YT", false, false, true, true, {"FB"}},
        {"YouTube, a sign-on manager without the app", "YT", false, false, true, false, {}},
        {"Facebook, nothing available", "FB", false, false, true, true, {}},
        {"YouTube, nothing available", "YT", false, false, false, false, {}},
    };
    // One simulator serves all cases. It is created outside the loop, so each case can switch mail
    // on or off on the same object.
    auto mail = std::make_shared<platform::MailComposerSimulator>();
    platform::Services::install<platform::MailComposerBackend>(mail);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto profile = platform::DeviceProfile::current();
        profile.setOffers(platform::DeviceProfile::kSocialFramework, c.social);
        // The Twitter framework stays off throughout, so that TW depends on the social framework
        // alone.
        profile.setOffers(platform::DeviceProfile::kTwitterFramework, false);
        platform::DeviceProfile::setCurrent(profile);
        mail->setCanSendMail(c.mail);
        launch([&](TuftinCharacterStatus&, VessioAppDelegate& app, TestKitten&) {
            // A null manager stands for a program without Facebook sign-on.
            app.setFacebookSsoManager(c.signOn ? QZFacebookSsoManager::create() : nullptr);
        });
        using platform::SocialAccountType;
        // Every kind of account exists in each case, so a missing sheet flow is caused by the
        // missing framework and not by a missing account.
        for (auto type : {SocialAccountType::facebook, SocialAccountType::twitter, SocialAccountType::sinaWeibo})
            platform::AccountStore::shared()->addAccount({type, "kit", "tk", "ts"});
        // The fb scheme is what marks Facebook's app as installed; the other schemes are the same
        // in both sets. It has to be set before the flows are gathered for the link screen.
        platform::Application::shared().setInstalledSchemes(
            c.facebookApp ? std::set<std::string>{"http", "https", "mailto", "fb"}
                          : std::set<std::string>{"http", "https", "mailto"});
        auto sharing = shareRecording();
        ASSERT_TRUE(sharing);
        runFor(0.5);

        // Stands for the flow that has just uploaded the video. Its link, title and picture are
        // the values looked for in the link flows below.
        auto flow = QZSharingFlow::create(c.flow);
        flow->setShareLink("https://video.example/v/1");
        flow->setVideoTitle("My kitten");
        flow->setVideoThumbnailUrl("https://video.example/v/1.jpg");
        int completions = 0;
        const bool opened = sharing->didPublishWithFlow(flow, [&] { ++completions; });
        // The return value tells whether a link screen was opened, and it must agree with the
        // screen actually presented over the first one.
        EXPECT_EQ(opened, !c.flows.empty());
        auto link = std::dynamic_pointer_cast<QZSharingViewController>(sharing->presentedViewController());
        EXPECT_EQ(link != nullptr, opened);
        if (link) {
            EXPECT_EQ(completions, 0) << "the completion waits until the screen shows";
            runFor(0.5);
            // Exactly one call, made during the transition: the count is 0 right after the opening
            // and 1 half a second later.
            EXPECT_EQ(completions, 1);
            EXPECT_EQ(link->shareType(), QZSharingViewController::ShareType::link);
            EXPECT_EQ(link->modalTransitionStyle(), platform::ModalTransitionStyle::flipHorizontal);
            ASSERT_TRUE(link->mainView());
            // The link screen keeps the very flow that published, not a copy of its link.
            EXPECT_EQ(link->mainView()->linkSharingFlow(), flow);
            EXPECT_EQ(ids(link->mainView()->sharingFlows()), c.flows);
            for (const auto& f : link->mainView()->sharingFlows()) {
                EXPECT_EQ(f->shareLink(), "https://video.example/v/1");
                auto facebook = std::dynamic_pointer_cast<QZFacebookTextSharingFlow>(f);
                // An FB entry comes in two kinds. With the social framework it is a sheet and this
                // cast gives null; without it, it is the client's own flow, which takes the title
                // and picture checked below. So in the YouTube case with all flows, FB is listed
                // but this pointer is null.
                EXPECT_EQ(facebook != nullptr, !c.social && f->id() == "FB");
                if (facebook) {
                    EXPECT_EQ(facebook->linkName(), "My kitten");
                    EXPECT_EQ(facebook->linkDescription(), std::nullopt);
                    EXPECT_EQ(facebook->linkPictureUrl(), "https://video.example/v/1.jpg");
                }
            }
            EXPECT_TRUE(std::dynamic_pointer_cast<QZSharingEditMessageView>(link->editMessageView()));
            ASSERT_TRUE(link->backgroundView());
            // The link screen takes over the first screen's background picture.
            EXPECT_EQ(link->backgroundView()->image(), sharing->backgroundView()->image());
            link->close();
            runFor(0.5);
            // Closing the link screen uncovers the first share screen, which stays presented over
            // the scene.
            EXPECT_FALSE(sharing->presentedViewController());
            EXPECT_EQ(nav->presentedViewController(), sharing);
        }
        TearDown();
        SetUp();
        // The fixture was set up anew, so the simulator is installed again; the next case's mail
        // setting then acts on the backend in use.
        platform::Services::install<platform::MailComposerBackend>(mail);
    }
}

} // namespace
} // namespace kitten_test
