// The Twitvid video flows of both Twitter generations against the fake video host: the terms
// question, access, the signed Echo, the upload and the tweet composer.

#include "ServiceFlowsFixture.h"

#include "sharing/QZTellyAgreementHelper.h"
#include "sharing/core/QZSharingErrors.h"
#include "sharing/flows/twitter/QZTwitvidIos5VideoSharingFlow.h"
#include "sharing/flows/twitter/QZTwitvidIos6VideoSharingFlow.h"

namespace {

using platform::ComposeServiceType;
using platform::SocialAccountType;

// Drives the Twitvid flows of both Twitter generations, directly and from the share screen, with
// one table row for each generation's device offers, sheet type and error domain. `flowOf`
// switches the device to a row's framework and returns a flow ready to authorize; the tests then
// press buttons by title and read the fake host's log, the composer's sheets and the share events.
// Those records keep growing while a test goes through its rows, so counts are taken first and
// compared as differences. The terms answer is stored apart from the flow, so each test clears or
// gives it explicitly.
struct Generation {
    const char* name;
    bool accountFramework;
    ComposeServiceType sheet;
    const char* errorDomain;
};
const Generation kGenerations[] = {
    {"account framework", true, ComposeServiceType::twitter, "QZIos6AccountAccessErrorDomain"},
    {"older framework", false, ComposeServiceType::olderTweet, "QZTwitterAccountAccessErrorDomain"},
};

class TwitvidFlowsTest : public ServiceFlowsTest {
protected:
    // The device of the generation, with a Twitter account; its flow.
    std::shared_ptr<QZAbstractTwitvidVideoSharingFlow> flowOf(const Generation& g) {
        // The two offers are set to opposite values, so the flow under test finds its own
        // generation's framework and cannot lean on the other one.
        setOffers(platform::DeviceProfile::kSocialFramework, g.accountFramework);
        setOffers(platform::DeviceProfile::kTwitterFramework, !g.accountFramework);
        // A test may call this once for each generation; the account added by the first call is
        // kept instead of being added twice.
        if (platform::AccountStore::shared()->accounts(SocialAccountType::twitter).empty())
            addAccount(SocialAccountType::twitter, "tk");
        std::shared_ptr<QZAbstractTwitvidVideoSharingFlow> flow;
        if (g.accountFramework)
            flow = std::make_shared<QZTwitvidIos6VideoSharingFlow>();
        else
            flow = std::make_shared<QZTwitvidIos5VideoSharingFlow>();
        // Not an ASSERT: a fatal assertion cannot be used in a function that returns a value.
        EXPECT_TRUE(flow->isAvailable());
        flow->setVideoTitle(std::string("Video"));
        flow->setMessage(std::string("Tweet words"));
        return flow;
    }
    // Counts over the whole test so far, not since the last call, so callers compare with a number
    // they took earlier.
    std::size_t completed() const {
        const auto all = shareEvents();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), "ShareMenuCompleted twitterTwitVid"));
    }
    // Returns as soon as the authorization has been started, because the caller may have a terms
    // question to answer before it can end.
    static std::shared_ptr<RecordingFeedback> authorize(const std::shared_ptr<QZAbstractTwitvidVideoSharingFlow>& flow) {
        auto feedback = std::make_shared<RecordingFeedback>();
        flow->authorizeWithFeedback(feedback, nullptr);
        return feedback;
    }
};

TEST_F(TwitvidFlowsTest, AgreedOnceTheTermsAreNotAskedAgainAndEveryPublishNeedsANewAuthorization) {
    const std::string sha1 = writeVideo();
    for (const auto& g : kGenerations) {
        SCOPED_TRACE(g.name);
        // Without this the agreement given for the first generation would still be stored, and the
        // second would never show the question that is answered below.
        QZTellyAgreementHelper::create()->clear();
        const auto uploadsBefore = uploads("twitvid.upload", "/api/upload").size();
        const auto sheetsBefore = platform::ComposeSimulator::shared()->sheets().size();
        const auto completedBefore = completed();
        auto flow = flowOf(g);
        auto screen = openScreen({flow}, QZShareType::video);
        runFor(0.5);

        tapFlow(screen, 0);
        // The helper answers false while no such button is there, so one expression both polls for
        // the question and presses it.
        ASSERT_TRUE(driveUntil([&] { return platform::tapButtonTitled(window(), "I Agree"); }, 3));
        ASSERT_TRUE(driveUntil([&] { return completed() == completedBefore + 1; }));
        EXPECT_TRUE(QZTellyAgreementHelper::create()->hasAgreed());
        EXPECT_FALSE(flow->twitterOAuthData()) << "the Echo is dropped once the upload starts";

        // Again: no question, a new Echo, a new upload.
        ASSERT_TRUE(driveUntil([&] { return inState(screen, screen->mainState()); }, 5));
        // No "I Agree" press follows this time. If the terms were asked again, nobody would answer
        // them and the wait for the second completion would run out.
        tapFlow(screen, 0);
        ASSERT_TRUE(driveUntil([&] { return completed() == completedBefore + 2; }));

        const auto posted = uploads("twitvid.upload", "/api/upload");
        ASSERT_EQ(posted.size(), uploadsBefore + 2);
        // Begins at the count taken before this generation, so only its own two uploads are looked
        // at: with two left by the first generation, the second checks indexes 2 and 3.
        for (std::size_t i = uploadsBefore; i < posted.size(); ++i) {
            EXPECT_EQ(posted[i].checks, (std::vector<std::string>{"fields ok", "echo ok", "media ok"}));
            EXPECT_EQ(posted[i].fileSha1s, std::vector<std::string>{"media:" + sha1});
        }
        const auto& sheets = platform::ComposeSimulator::shared()->sheets();
        ASSERT_EQ(sheets.size(), sheetsBefore + 2);
        for (std::size_t i = sheetsBefore; i < sheets.size(); ++i) {
            EXPECT_EQ(sheets[i].type, g.sheet);
            EXPECT_EQ(sheets[i].text, "Tweet words "); // the sheet's text leaves room for the link
            EXPECT_EQ(sheets[i].urls, std::vector<std::string>{"https://video.fake.test/fk42"});
        }

        // Published without authorizing again: nothing proves the identity, nothing is sent.
        auto feedback = std::make_shared<RecordingFeedback>();
        flow->publishWithFeedback(feedback, screen);
        runUntilIdle();
        // The second upload used up its Echo, so this publish gets as far as "start" and then
        // fails in the generation's own domain.
        ASSERT_EQ(feedback->events.size(), 2u);
        EXPECT_TRUE(feedback->events[1].starts_with(std::string("error ") + g.errorDomain + " -1000")) << feedback->events[1];
        EXPECT_EQ(uploads("twitvid.upload", "/api/upload").size(), uploadsBefore + 2);
    }
}

TEST_F(TwitvidFlowsTest, RefusingOrReadingTheTermsCancelsAndTheScreenReturnsToTheMainView) {
    writeVideo();
    struct Case {
        const char* button;
        bool termsOpened;
    };
    for (const Case& c : {Case{"Don't Allow", false}, Case{"View Terms", true}}) {
        SCOPED_TRACE(c.button);
        QZTellyAgreementHelper::create()->clear();
        // The opener's list runs on over both cases, so "View Terms" is checked as one address
        // more than before, and "Don't Allow" as no more.
        const auto opened = opener->openedUrls().size();
        auto flow = flowOf(kGenerations[0]);
        auto feedback = authorize(flow);
        // The question is already in the window when the authorization call returns, so it is
        // pressed without polling; on the screen further down the press has to be polled for.
        ASSERT_TRUE(platform::tapButtonTitled(window(), c.button));
        runUntilIdle();
        // Reading the terms ends the attempt just as a refusal does: the flow does not wait for
        // the reader to come back and agree.
        EXPECT_EQ(feedback->events, (std::vector<std::string>{"start", "cancel"}));
        EXPECT_FALSE(QZTellyAgreementHelper::create()->hasAgreed());
        ASSERT_EQ(opener->openedUrls().size(), opened + (c.termsOpened ? 1 : 0));
        if (c.termsOpened) {
            EXPECT_EQ(opener->openedUrls().back(), QZTellyAgreementHelper::termsAddress());
        }

        // On the screen the cancel brings the main view back, Twitter ready to be pressed again.
        auto screen = openScreen({flow}, QZShareType::video);
        runFor(0.5);
        tapFlow(screen, 0);
        // This is the same flow whose authorization was cancelled above, so it also shows that a
        // cancel leaves the flow able to ask again.
        ASSERT_TRUE(driveUntil([&] { return platform::tapButtonTitled(window(), c.button); }, 3));
        ASSERT_TRUE(driveUntil([&] { return inState(screen, screen->mainState()) && screen->currentView() == screen->mainView(); }, 3));
        EXPECT_TRUE(screen->mainView()->flowButtons()[0]->isEnabled());
    }
    EXPECT_TRUE(fakes.log("twitvid.upload").empty());
}

TEST_F(TwitvidFlowsTest, WithoutASignedEchoAuthorizingFailsInTheGenerationsDomain) {
    // Agreed beforehand, so that the authorization goes straight on to building the Echo instead
    // of waiting for an answer to the terms.
    QZTellyAgreementHelper::create()->agree();
    for (const auto& g : kGenerations) {
        SCOPED_TRACE(g.name);
        auto flow = flowOf(g);
        // Nowhere to verify the identity at: no signed request can be built.
        platform::ServiceEndpoints::clear("twitter.api");
        auto feedback = authorize(flow);
        ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return feedback->ended(); }));
        ASSERT_EQ(feedback->events.size(), 2u);
        EXPECT_TRUE(feedback->events[1].starts_with(std::string("error ") + g.errorDomain + " -1000")) << feedback->events[1];
        // Puts the cleared address back, so the second generation starts with the same addresses
        // as the first.
        fakes.installEndpoints();
    }
}

} // namespace
