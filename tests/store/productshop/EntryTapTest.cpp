/*
 * Taps single entries of the open product shop and checks what each one sets off: a link, an
 * alert, a presented screen, a payment or the closing of the store. Setup loads a grid with every
 * pack and counts changes of the reminder switch. Time moves only through runFor(), so
 * presentations and delayed checks happen at exact moments. The second group starts from a sent
 * subscription mail and follows the shop while it waits for the reward, up to the time limit or an
 * early close.
 */
#include "ProductShopFixture.h"

#include "marketing/NewsletterController.h"
#include "shell/settings/QZSettingsItemTime.h"
#include "store/NotificationsGuide.h"

#include "platform/foundation/files/UserDefaults.h"
#include "platform/messageui/MailComposerSimulator.h"
#include "platform/ui/views/BarButtonItem.h"
#include "platform/ui/views/DatePicker.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/NavigationItem.h"
#include "platform/ui/app/UrlOpener.h"

namespace {

class EntryTapTest : public ProductShopFixture {
protected:
    void SetUp() override {
        ProductShopFixture::SetUp();
        loadGrid(everyPack());
        platform::NotificationCenter::defaultCenter().addObserver("qzsettingchanged", nullptr,
                                                                  [this](const platform::Notification& n) {
                                                                      // Compares the object and not just the
                                                                      // notification's name, so saving a new reminder time
                                                                      // is not counted as a change of the switch.
                                                                      if (n.object == reminderOn())
                                                                          ++reminderChanges;
                                                                  });
    }
    static std::shared_ptr<QZSettingsItemBool> reminderOn() {
        return std::dynamic_pointer_cast<QZSettingsItemBool>(QZSettingsController::settingForKey("local_reminder_e"));
    }
    // The keys differ only in their ending: "local_reminder" holds the time in seconds of the day,
    // "local_reminder_e" the switch.
    static std::shared_ptr<QZSettingsItemTime> reminderTime() {
        return std::dynamic_pointer_cast<QZSettingsItemTime>(QZSettingsController::settingForKey("local_reminder"));
    }
    // The time picker over the store after "OK" in the reminder question.
    std::shared_ptr<QZSettingsTimePickerViewController> openTimePicker() {
        tapEntry(kReminder);
        EXPECT_EQ(alertMessages(), std::vector<std::string>{TuftinPurchaseWithOffers::kDailyReminderQuestion});
        pressAlert(1);
        // Gives the presentation time to finish before the presented controller is read.
        runFor(1);
        auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(screen->presentedViewController());
        // Returning null leaves the decision to the caller, and both callers assert on the result
        // before they use the picker.
        if (!navigation)
            return nullptr;
        EXPECT_FALSE(navigation->isNavigationBarHidden());
        return std::dynamic_pointer_cast<QZSettingsTimePickerViewController>(navigation->topViewController());
    }
    int reminderChanges = 0;
};

TEST_F(EntryTapTest, LikeSetsThePendingFlagLogsAndOpensTheGridLinkWithoutClosing) {
    // The recording opener is installed before the tap, so the link ends up in a list instead of
    // leaving the test.
    auto opener = std::make_shared<platform::RecordingUrlOpener>();
    platform::Services::install<platform::UrlOpener>(opener);
    open();
    tapEntry(kLike);
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("fblp"));
    const auto logged = events("FacebookLike");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged.front().args.find("userWillLike")->asString(), "gc");
    EXPECT_EQ(opener->openedUrls(), std::vector<std::string>{"http://127.0.0.1/like"});
    // The count of closes and the panel's own state are both checked, since following the link
    // must leave the shop open for the player's return.
    EXPECT_EQ(closes, 0);
    EXPECT_FALSE(panel->didClose());
}

TEST_F(EntryTapTest, NewsletterAsksOverTheStoreForTheShop) {
    open();
    tapEntry(kNewsletter);
    auto newsletter = NewsletterController::sharedNewsletter();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{NewsletterController::kInvitationText});
    EXPECT_EQ(alerts().front()->tag(), NewsletterController::kInvitationTag);
    EXPECT_EQ(newsletter->viewCont(), screen);
    // The panel is cast to the delegate interface first, so that two pointers of the same type are
    // compared.
    EXPECT_EQ(newsletter->delegate(), std::dynamic_pointer_cast<NewsletterControllerDelegate>(panel));
    pressAlert(0); // "NO"
    const auto answers = events("SubscribeToNewsletter");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers.front().args.find("subscribeMenu")->asString(), "no iap");
}

TEST_F(EntryTapTest, PushRegistrationPresentsTheGuideOverTheStore) {
    open();
    tapEntry(kPush);
    runFor(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<NotificationsGuide>(screen->presentedViewController()));
    EXPECT_EQ(closes, 0);
}

TEST_F(EntryTapTest, SavedReminderTimeSwitchesTheReminderOnAndItsConfirmationClosesTheStore) {
    open();
    auto picker = openTimePicker();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isModalMode());
    // The stored time is 19:00, or 68400 seconds, and one hour more gives the 72000 expected
    // below.
    picker->picker()->setDate(platform::Date{reminderTime()->valueAsDate().seconds + 3600});
    // The first pair of parentheses fetches the button's handler and the second calls it, which
    // stands for a tap on "Save".
    picker->navigationItem()->rightBarButtonItem()->action()();
    runFor(1);
    EXPECT_FALSE(screen->presentedViewController()) << "Save dismisses the picker";
    EXPECT_EQ(reminderTime()->value(), 20 * 3600);
    EXPECT_TRUE(reminderOn()->value());
    // Saving changes both the time and the switch, but the switch must report just one change.
    EXPECT_EQ(reminderChanges, 1);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{TuftinPurchaseWithOffers::kDailyReminderConfirmed});
    // The store waits for the answer to the confirmation. Closing together with "Save" would take
    // the alert's background away too early.
    EXPECT_EQ(closes, 0);
    pressAlert(0);
    EXPECT_EQ(closes, 1);
}

TEST_F(EntryTapTest, CancelAndDontAllowChangeNothing) {
    open();
    auto picker = openTimePicker();
    ASSERT_TRUE(picker);
    // The left button cancels, and no alert may follow. The second half takes the other way out,
    // refusing at the question itself, before a picker is shown.
    picker->navigationItem()->leftBarButtonItem()->action()();
    runFor(1);
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_TRUE(alerts().empty());

    tapEntry(kReminder);
    pressAlert(0);
    runFor(1);
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_FALSE(reminderOn()->value());
    // Still 19:00, so neither way out has touched the stored time.
    EXPECT_EQ(reminderTime()->value(), 19 * 3600);
    EXPECT_EQ(reminderChanges, 0);
    EXPECT_EQ(closes, 0);
}

TEST_F(EntryTapTest, NothingRestoredOffersTheInfinitePack) {
    open();
    tapEntry(kRestore);
    // The restore answers after a delay; with nothing to restore it ends in a question instead of
    // a plain failure.
    runFor(2);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{TuftinPurchaseWithOffers::kNotBoughtOfferText});
    pressAlert(1);
    EXPECT_EQ(status(), "Purchase in progress");
    // Agreeing starts the purchase at once, with no further tap on the infinite pack.
    EXPECT_EQ(store_->payments(), std::vector<std::string>{product(kInfinite)});
}

TEST_F(EntryTapTest, YesWithoutAnInfinitePackLeavesTheListUsable) {
    auto list = everyPack();
    // Removes the infinite pack by its index in everyPack(), so the question after the restore has
    // nothing to sell.
    list.erase(list.begin() + 7);
    loadGrid(list);
    open();
    ASSERT_FALSE(panel->btnBuyPackInfinity());
    tapEntry(kRestore);
    runFor(2);
    pressAlert(1);
    EXPECT_TRUE(store_->payments().empty());
    // Without a pack to buy, the panel must leave its busy state again, or the buttons would stay
    // hidden. The tap on 100 then proves that an ordinary purchase still works.
    EXPECT_FALSE(busy());
    EXPECT_FALSE(buttonWithTag(100)->isHidden());
    tapEntry(100);
    EXPECT_EQ(store_->payments(), std::vector<std::string>{product(100)});
}

// ---- the newsletter check after the subscription mail

class NewsletterCheckTest : public EntryTapTest {
protected:
    // The shop's invitation answered "YES", the mail sent and its alert answered: the shop hears
    // of the mail 0.5 s later.
    void mailSent() {
        loadGrid(everyPack(), R"("iapFreeOffersCount": "10")");
        open();
        tapEntry(kNewsletter);
        pressAlert(1);
        runFor(1);
        // Fails when no composer is open, which stops the helper before it presses an alert that
        // does not exist.
        ASSERT_TRUE(mail->answerLast(platform::MailComposeResult::sent));
        runUntilIdle();
        EXPECT_EQ(alertMessages(), std::vector<std::string>{"Mail was sent."});
        pressAlert(0);
        // The two steps of 0.49 and 0.01 enclose the half second: the shop is idle just before it
        // and checking right after it.
        runFor(0.49);
        EXPECT_FALSE(busy()) << "not before the composer is dismissed";
        runFor(0.01);
        ASSERT_TRUE(alerts().empty());
    }
};

TEST_F(NewsletterCheckTest, TheRewardClosesTheStoreAtTheNextCheck) {
    mailSent();
    EXPECT_EQ(status(), TuftinPurchaseWithOffers::kCheckingNewsletterText);
    EXPECT_TRUE(busy());
    EXPECT_TRUE(buttonWithTag(100)->isHidden());
    EXPECT_EQ(NewsletterController::sharedNewsletter()->newsletterCheckInterval(), 2) << "the status poll runs";
    // The reward arrives 3.5 seconds into the wait and is noticed at the next check, at 4.0. The
    // step of 0.49 reaches 3.99, where the store must still be open.
    runFor(3.5);
    status_->giveNewsletterSubscriptionPack();
    runFor(0.49);
    EXPECT_EQ(closes, 0);
    runFor(0.01);
    EXPECT_EQ(closes, 1);
    // Runs well past the 20 second limit, to show that the closed store does not raise the alert
    // for a missing reward later.
    runFor(30);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(NewsletterCheckTest, WithoutTheRewardTheAlertComesAt20SecondsAndClosesTheStore) {
    mailSent();
    // The limit counts from the start of the check, where mailSent() ends, so 19.9 seconds are
    // still quiet and the next 0.1 brings the alert.
    runFor(19.9);
    EXPECT_TRUE(alerts().empty());
    runFor(0.1);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{TuftinPurchaseWithOffers::kNewsletterNotVerifiedText});
    EXPECT_EQ(closes, 0);
    pressAlert(0);
    EXPECT_EQ(closes, 1);
}

TEST_F(NewsletterCheckTest, ClosingEarlyLeavesNothingToFireLater) {
    mailSent();
    runFor(5);
    screen->closeBtn()->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
    runUntilIdle();
    EXPECT_EQ(closes, 1);
    // Watches the panel without owning it. The fixture's pointers and the window's root controller
    // are released next, so anything that still keeps it alive would be a pending check.
    std::weak_ptr<TuftinPurchaseWithOffers> weak = panel;
    screen.reset();
    panel.reset();
    window()->setRootViewController(nullptr);
    runFor(30);
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(weak.lock()) << "no delayed check holds the panel";
}

} // namespace
