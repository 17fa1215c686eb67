// The device's accounts and compose sheets as the share flows use them: availability, access
// answers, fresh sheets per post with their text, picture and link, and who closes a sheet.

#include "ServicesFixture.h"

#include "sharing/services/QZIos6AccountHelper.h"
#include "sharing/services/QZIos6SharingController.h"
#include "sharing/services/twitter/QZTwitterAccountHelper.h"
#include "sharing/services/twitter/QZTwitterSharingController.h"

#include "platform/core/Error.h"
#include "platform/device/DeviceProfile.h"
#include "platform/graphics/Image.h"
#include "platform/social/AccountStore.h"
#include "platform/social/ComposeSimulator.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/ComposeSheetView.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

using platform::AccountStore;
using platform::ComposeResult;
using platform::ComposeServiceType;
using platform::ComposeSimulator;
using platform::SocialAccountType;

// Asks the account helpers and sheet controllers for services by number (1 is Facebook, 2 is
// Twitter) and compares their answers with what the account store and the compose simulator were
// told to do. Posts go up over the fixture's root screen; each leaves a record in the simulator,
// in posting order, which the tests read by index. Answers arrive through callbacks, so the main
// loop has to run after a post before anything is checked. Accounts, scripted results and device
// offers must be set before the call that depends on them.
class AccountsAndSheetsTest : public ServicesTest {
protected:
    void addAccount(SocialAccountType type) { AccountStore::shared()->addAccount({type, "kit", "tk", "ts"}); }
    // Posts through the controller and waits for its answer.
    std::optional<bool> post(QZIos6SharingController& controller, const std::string& status,
                             std::shared_ptr<platform::Image> image, const std::string& url) {
        // Stays empty when no answer comes within five seconds, so a time-out differs from both
        // true (sent) and false (cancelled).
        std::optional<bool> done;
        controller.postStatus(status, image, url, root, [&](bool d) { done = d; });
        runUntil([&] { return done.has_value(); }, 5);
        // Lets work that is still queued after the answer, such as taking the sheet down, finish
        // before a test reads the sheet's record.
        runUntilIdle();
        return done;
    }
};

TEST_F(AccountsAndSheetsTest, NoAccountMeansNoHelperAndNoSheet) {
    EXPECT_FALSE(QZIos6AccountHelper::initWithAccountType(2)->available());
    auto weibo = QZIos6SharingController::initWithServiceType(3);
    EXPECT_FALSE(weibo->isAvailable());
    EXPECT_EQ(weibo->composeController(), nullptr);

    addAccount(SocialAccountType::twitter);
    EXPECT_TRUE(QZIos6AccountHelper::initWithAccountType(2)->available());
    // The Twitter account counts for Twitter alone; Facebook still has none.
    EXPECT_FALSE(QZIos6AccountHelper::initWithAccountType(1)->available());
    // Without the platform's sheets there is nothing, account or not.
    auto profile = platform::DeviceProfile::current();
    // `profile` is a copy, so the change takes effect only through setCurrent on the next line.
    profile.setOffers(platform::DeviceProfile::kSocialFramework, false);
    platform::DeviceProfile::setCurrent(profile);
    EXPECT_FALSE(QZIos6AccountHelper::initWithAccountType(2)->available());
}

TEST_F(AccountsAndSheetsTest, EachPostShowsAFreshSheetWithOnlyItsOwnContent) {
    addAccount(SocialAccountType::twitter);
    auto controller = QZIos6SharingController::initWithServiceType(2);
    ASSERT_TRUE(controller->isAvailable());
    auto picture = platform::Image::filled(4, 4, platform::Color::white());
    // Both posts go through one controller. The second has no words and no picture, so anything
    // left over from the first would show in its sheet.
    EXPECT_EQ(post(*controller, "first", picture, "https://a.test/1"), true);
    EXPECT_EQ(post(*controller, "", nullptr, "https://a.test/2"), true);

    const auto& sheets = ComposeSimulator::shared()->sheets();
    ASSERT_EQ(sheets.size(), 2u);
    // A space is added after the words, ahead of the link: "first" becomes "first ", and an empty
    // status becomes a single space.
    EXPECT_EQ(sheets[0].text, "first ");
    EXPECT_EQ(sheets[0].imageCount, 1u);
    EXPECT_EQ(sheets[0].urls, std::vector<std::string>{"https://a.test/1"});
    EXPECT_EQ(sheets[1].text, " ");
    EXPECT_EQ(sheets[1].imageCount, 0u);
    EXPECT_EQ(sheets[1].urls, std::vector<std::string>{"https://a.test/2"});
    // The account is still there, so null here means that the controller let go of its sheet once
    // the post was over.
    EXPECT_EQ(controller->composeController(), nullptr);
}

TEST_F(AccountsAndSheetsTest, TwitterSheetsAreDismissedByUsFacebookSheetsCloseThemselves) {
    addAccount(SocialAccountType::twitter);
    addAccount(SocialAccountType::facebook);
    // Only the Twitter sheet is scripted to cancel; the Facebook sheet keeps the simulator's
    // default, which the post further down reports as sent.
    ComposeSimulator::shared()->setResult(ComposeServiceType::twitter, ComposeResult::cancelled);
    auto& app = platform::Application::shared();
    // Turned on beforehand, so the later check shows that posting leaves the setting as it was
    // found and does not merely switch it off.
    app.setIdleTimerDisabled(true);

    auto twitter = QZIos6SharingController::initWithServiceType(2);
    EXPECT_EQ(post(*twitter, "hi", nullptr, "https://a.test"), false);
    EXPECT_TRUE(app.isIdleTimerDisabled());
    auto facebook = QZIos6SharingController::initWithServiceType(1);
    EXPECT_EQ(post(*facebook, "hi", nullptr, "https://a.test"), true);

    const auto& sheets = ComposeSimulator::shared()->sheets();
    ASSERT_EQ(sheets.size(), 2u);
    // Each sheet must have exactly one closer. The cancelled Twitter sheet is taken down by its
    // presenter, while the Facebook sheet goes by itself and must not be dismissed a second time.
    EXPECT_TRUE(sheets[0].dismissedByPresenter);
    EXPECT_FALSE(sheets[0].closedItself);
    EXPECT_TRUE(sheets[1].closedItself);
    EXPECT_FALSE(sheets[1].dismissedByPresenter);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(AccountsAndSheetsTest, AnUnscriptedSheetWaitsForTheUsersSendOrCancel) {
    addAccount(SocialAccountType::twitter);
    addAccount(SocialAccountType::facebook);
    ComposeSimulator::shared()->setUserAnswers(true);
    std::optional<bool> done;
    auto twitter = QZIos6SharingController::initWithServiceType(2);
    // Calls the controller directly, because `post` would wait for an answer that comes only after
    // the button press below.
    twitter->postStatus("hi", nullptr, "https://a.test", root, [&](bool d) { done = d; });
    runFor(2);
    EXPECT_FALSE(done) << "the sheet waits for its user";
    ASSERT_TRUE(platform::tapButtonTitled(window(), platform::ComposeSheetView::kSendTitle));
    runUntil([&] { return done.has_value(); }, 5);
    runUntilIdle();
    EXPECT_EQ(done, true);

    // Without the reset, the Twitter answer would still be held and the wait for the Facebook
    // sheet would end at once.
    done.reset();
    auto facebook = QZIos6SharingController::initWithServiceType(1);
    facebook->postStatus("hi", nullptr, "https://a.test", root, [&](bool d) { done = d; });
    runFor(2);
    EXPECT_FALSE(done);
    // The Facebook sheet is cancelled where the Twitter one was sent, so both answers and both
    // ways of closing are covered with a real user action.
    EXPECT_TRUE(platform::Keyboard::press(platform::Keyboard::Key::escape)) << "Escape cancels the sheet";
    runUntil([&] { return done.has_value(); }, 5);
    runUntilIdle();
    EXPECT_EQ(done, false);

    const auto& sheets = ComposeSimulator::shared()->sheets();
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].result, ComposeResult::done);
    EXPECT_TRUE(sheets[0].dismissedByPresenter);
    EXPECT_EQ(sheets[1].result, ComposeResult::cancelled);
    EXPECT_TRUE(sheets[1].closedItself);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(AccountsAndSheetsTest, TheOlderTweetComposerIsAlwaysDismissedByUs) {
    QZTwitterSharingController controller;
    // The account is looked up at each question: the same controller becomes available once an
    // account is stored.
    EXPECT_FALSE(controller.isAvailable());
    addAccount(SocialAccountType::twitter);
    ASSERT_TRUE(controller.isAvailable());
    std::optional<bool> done;
    controller.postStatus("old", nullptr, "https://a.test", root, [&](bool d) { done = d; });
    runUntil([&] { return done.has_value(); }, 5);
    runUntilIdle();
    EXPECT_EQ(done, true);
    ASSERT_EQ(ComposeSimulator::shared()->sheets().size(), 1u);
    EXPECT_EQ(ComposeSimulator::shared()->sheets()[0].text, "old ");
    // Here the sheet was sent, not cancelled, and it is still the presenter that takes it down.
    EXPECT_TRUE(ComposeSimulator::shared()->sheets()[0].dismissedByPresenter);
}

TEST_F(AccountsAndSheetsTest, AccessAnswersBecomeFinishCancelOrError) {
    struct Case {
        AccountStore::AccessAnswer answer;
        const char* ios6;  // the newer helper's report
        const char* older; // the older Twitter helper's report
    };
    // The helpers treat a refusal in opposite ways. A denial is a cancel to the newer one and
    // error 7 to the older; a refusal without an error is the newer one's own error 1 and a cancel
    // to the older. "finish " ends in a space because the result after it is empty.
    const Case cases[] = {
        {AccountStore::AccessAnswer::granted, "finish ", "finish "},
        {AccountStore::AccessAnswer::denied, "cancel", "error AccountStoreErrorDomain 7 The user denied access."},
        {AccountStore::AccessAnswer::otherError, "error AccountStoreErrorDomain 6 The accounts could not be read.",
         "error AccountStoreErrorDomain 6 The accounts could not be read."},
        {AccountStore::AccessAnswer::refusedWithoutError,
         "error QZIos6AccountAccessErrorDomain 1 Access to the accounts was not granted.", "cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ios6);
        // Set before both requests, as both helpers ask the same store about Twitter.
        AccountStore::shared()->setAccessAnswer(SocialAccountType::twitter, c.answer);
        auto feedback = std::make_shared<RecordingFeedback>();
        // Neither helper is kept by the test, so its report has to arrive without the caller
        // holding on to it.
        QZIos6AccountHelper::initWithAccountType(2)->requestAccessWithOptions(platform::Value(), feedback);
        auto older = std::make_shared<RecordingFeedback>();
        QZTwitterAccountHelper::create()->requestAccessWithFeedback(older);
        // Waits for both reports together; each is a start and one ending.
        ASSERT_TRUE(runUntil([&] { return feedback->events.size() == 2 && older->events.size() == 2; }, 5));
        EXPECT_EQ(feedback->events, (std::vector<std::string>{"start", c.ios6}));
        EXPECT_EQ(older->events, (std::vector<std::string>{"start", c.older}));
    }
}

TEST_F(AccountsAndSheetsTest, UnknownTypesRaiseInvalidArgument) {
    try {
        // Creation and question share one statement, so the exception may come from either. Type
        // numbers are checked apart for accounts and sheets, each with its own wording.
        QZIos6AccountHelper::initWithAccountType(5)->available();
        // Reached only when nothing was thrown; it also ends the test, so the sheet half is then
        // not run.
        FAIL() << "no exception";
    } catch (const platform::NamedException& e) {
        EXPECT_EQ(e.name(), "NSInvalidArgumentException");
        EXPECT_EQ(e.reason(), "Unknown account type 5");
    }
    try {
        QZIos6SharingController::initWithServiceType(4)->isAvailable();
        FAIL() << "no exception";
    } catch (const platform::NamedException& e) {
        EXPECT_EQ(e.name(), "NSInvalidArgumentException");
        EXPECT_EQ(e.reason(), "Unknown service type 4");
    }
}

TEST_F(AccountsAndSheetsTest, OlderTwitterHelperIsAvailableBelowSevenWithoutAnAccount) {
    auto profile = platform::DeviceProfile::current();
    // With no account stored, the version alone decides: 6.1 is available, 7.0 is not.
    for (const auto& [version, available] : {std::pair{"6.1", true}, std::pair{"7.0", false}}) {
        SCOPED_TRACE(version);
        profile.setSystemVersion(version);
        platform::DeviceProfile::setCurrent(profile);
        EXPECT_EQ(QZTwitterAccountHelper::create()->available(), available);
    }
    // The profile is still at 7.0 from the last round, so it is the account that makes the helper
    // available now.
    addAccount(SocialAccountType::twitter);
    EXPECT_TRUE(QZTwitterAccountHelper::create()->available());
    // The framework comes before everything else: without it the stored account no longer helps.
    profile.setOffers(platform::DeviceProfile::kTwitterFramework, false);
    platform::DeviceProfile::setCurrent(profile);
    EXPECT_FALSE(QZTwitterAccountHelper::create()->available());
}

} // namespace
