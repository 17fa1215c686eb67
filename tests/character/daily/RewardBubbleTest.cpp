// The reward bubble: its content and layout, the "FREE" rule, where the status puts it, closing
// on touch-down, and its registration with RewardsBubbleManager.

#include "DailyFixture.h"

#include "character/TuftinRewardAchivementBubble.h"
#include "shell/widgets/QZLabel.h"
#include "app/TuftinAppDelegate.h"
#include "scene/RewardsBubbleHost.h"
#include "scene/RewardsBubbleManager.h"

#include "platform/testing/TextInk.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

using platform::Rect;

// Stands in for a scene that can show rewards. Tests change its visibility answer and count how
// often it is told that a bubble was closed.
class HostController : public platform::ViewController, public RewardsBubbleHost {
public:
    std::optional<bool> isViewVisibleForRewards() override { return visible; }
    bool didHideRewardsBubble() override {
        ++hidden;
        return true;
    }
    // Three answers are possible: true lets the bubble appear, while false and no value both hold
    // it back.
    std::optional<bool> visible = true;
    int hidden = 0;
};

// A controller that does not answer isViewVisibleForRewards.
class PlainController : public platform::ViewController {};

class RewardBubbleTest : public DailyFixture {
protected:
    // The fixture's own set-up runs first, since the window and the clock used here belong to it.
    // The scene becomes the window's root so that simulated touches on the window reach its
    // bubbles.
    void SetUp() override {
        DailyFixture::SetUp();
        scene_ = std::make_shared<HostController>();
        window()->setRootViewController(scene_);
        setNow({2014, 3, 5, 10, 0, 0});
    }

    // A status whose pending rewards come from the given packs, allowed to show the bubble.
    std::shared_ptr<TuftinCharacterStatus>
    statusWithPending(const std::vector<std::shared_ptr<PurchasePack>>& credited) {
        // Purchases are credited before the permission is given, and the bubble appears when a
        // test asks for the check. With an empty list the status has nothing pending.
        auto status = freshStatus();
        for (const auto& pack : credited)
            status->didPurchasePack(pack);
        status->setCanShowRewardsBubble(true);
        return status;
    }
    // Returns the first bubble among the scene's subviews, which is the oldest when several are
    // stacked, or null when there is none.
    std::shared_ptr<TuftinRewardAchivementBubble> shownBubble() const {
        for (const auto& view : scene_->view()->subviews())
            if (auto bubble = std::dynamic_pointer_cast<TuftinRewardAchivementBubble>(view))
                return bubble;
        return nullptr;
    }
    // Counts in the shared manager, so it includes bubbles that are not in the scene's view.
    // shownBubble looks at that view alone.
    static std::size_t registered() { return RewardsBubbleManager::sharedManager()->bubbles().size(); }

    std::shared_ptr<HostController> scene_;
};

} // namespace

TEST_F(RewardBubbleTest, FreePacksShowThePlusAmountAndFree) {
    auto status = statusWithPending({addPack(kPackNewsletter, PurchasePackTypeNewsletter, 3),
                                     addPack(kPackFBLike, PurchasePackTypeFBLike, 2)});
    status->checkForPendingRewardsToShowInViewController(scene_);
    const auto bubble = shownBubble();
    ASSERT_TRUE(bubble);
    // In a 320 by 568 view, x is (320 - 240) / 2 = 40 and y is 284 + 10 - 85 = 209.
    EXPECT_EQ(bubble->frame(), Rect::make(40, 209, 240, 170)); // centred, 10 points below the middle
    EXPECT_EQ(bubble->amountLabel()->text(), "+5");
    ASSERT_TRUE(bubble->freeLabel());
    EXPECT_EQ(bubble->freeLabel()->text(), "FREE");
    EXPECT_EQ(bubble->freeLabel()->frame(), Rect::make(0, 45, 240, 35));
    EXPECT_EQ(bubble->freeLabel()->textAlignment(), platform::TextAlignment::center);
    // Alone, the amount would be centred at (170 - 40) / 2 = 65. The free line pushes it down by
    // 17.5 to 82.5, which leaves 2.5 points below the free line's end at 80.
    EXPECT_EQ(bubble->amountLabel()->frame(), Rect::make(40, 82.5, 80, 40));
    EXPECT_FALSE(bubble->amountLabel()->frame().intersects(bubble->freeLabel()->frame()))
        << "the lines collide";
    EXPECT_EQ(bubble->amountLabel()->textAlignment(), platform::TextAlignment::right);
    EXPECT_EQ(bubble->amountLabel()->font().name(), "GROBOLD");
    EXPECT_EQ(bubble->amountLabel()->textColor(), platform::Color::rgb255(17, 55, 73));
    EXPECT_EQ(bubble->amountLabel()->shadowColor(), platform::Color::white());
    EXPECT_EQ(bubble->amountLabel()->shadowOffset(), (platform::Size{0, 1}));
    EXPECT_EQ(bubble->iconView()->frame(), Rect::make(135, 72, 50, 60));
    EXPECT_EQ(registered(), 1u);
    // Shown once: the pending rewards are cleared and saved.
    EXPECT_FALSE(status->getPendingRewards());
    EXPECT_TRUE(platform::FileSystem::exists(TuftinCharacterStatus::statusFilePath()));
    // With nothing pending any more, a second check must not add another bubble.
    status->checkForPendingRewardsToShowInViewController(scene_);
    EXPECT_EQ(registered(), 1u);
}

TEST_F(RewardBubbleTest, TheFreeLineMovesTheAmountAndIconDownByHalfItsHeight) {
    struct Case {
        platform::DeviceProfile::Kind kind;
        double shift;
    };
    // Half of the free line's height: 35 / 2 = 17.5 on the phone and 70 / 2 = 35 on the tablet.
    for (const Case c : {Case{platform::DeviceProfile::Kind::RetinaPhone4Inch, 17.5},
                         Case{platform::DeviceProfile::Kind::RetinaPad, 35}}) {
        SCOPED_TRACE(c.shift);
        useZone("Europe/Berlin", c.kind);
        // Both bubbles are made without a controller, as the test compares just their inner
        // layout.
        auto plain = TuftinRewardAchivementBubble::create(nullptr);
        plain->showRewards({{kItemToothpaste, 5}});
        auto free = TuftinRewardAchivementBubble::create(nullptr);
        free->setShowFreeLabel(true);
        free->showRewards({{kItemToothpaste, 5}});
        EXPECT_EQ(free->amountLabel()->frame().origin.y - plain->amountLabel()->frame().origin.y, c.shift);
        EXPECT_EQ(free->amountLabel()->frame().size, plain->amountLabel()->frame().size);
        // Looser than the check of the amount: the icon's y is a whole number in the phone layout
        // (72), so a shift of 17.5 need not be met exactly.
        EXPECT_NEAR(free->iconView()->frame().origin.y - plain->iconView()->frame().origin.y, c.shift, 1);
        EXPECT_FALSE(plain->freeLabel());
    }
}

TEST_F(RewardBubbleTest, OnATabletEverythingIsTwiceAsLargeAndTwentyPointsBelowTheMiddle) {
    useZone("Europe/Berlin", platform::DeviceProfile::Kind::RetinaPad);
    auto host = std::make_shared<HostController>();
    // This host is not in the window, so its view gets the tablet's size by hand. The bubble's
    // position is worked out from it.
    host->view()->setFrame(Rect::make(0, 0, 768, 1024));
    auto status = statusWithPending({addPack(kPackNewsletter, PurchasePackTypeNewsletter, 5)});
    status->checkForPendingRewardsToShowInViewController(host);
    ASSERT_EQ(host->view()->subviews().size(), 1u);
    auto bubble = std::dynamic_pointer_cast<TuftinRewardAchivementBubble>(host->view()->subviews().front());
    ASSERT_TRUE(bubble);
    // x is (768 - 480) / 2 = 144 and y is 512 + 20 - 170 = 362.
    EXPECT_EQ(bubble->frame(), Rect::make(144, 362, 480, 340));
    // Centred at (340 - 80) / 2 = 130, then moved down by 35 for the free line, which ends at 160.
    EXPECT_EQ(bubble->amountLabel()->frame(), Rect::make(80, 165, 160, 80));
    EXPECT_EQ(bubble->freeLabel()->frame(), Rect::make(0, 90, 480, 70));
    EXPECT_FALSE(bubble->amountLabel()->frame().intersects(bubble->freeLabel()->frame()))
        << "the lines collide";
    EXPECT_EQ(bubble->iconView()->frame(), Rect::make(270, 145, 100, 120));
}

TEST_F(RewardBubbleTest, WhatTheAmountAndTheFreeLineShow) {
    struct Case {
        const char* name;
        // A negative type means that the pack is returned instead of purchased. The toothpaste
        // count itself stays positive.
        std::vector<std::pair<int, int>> packs; // type, toothpaste
        std::optional<std::string> amount;      // nothing: no bubble
        bool free;
    };
    // One paid pack is enough to drop the free line, although the amounts still add up to 5 + 10 =
    // 15. A returned pack counts against the total, and its amount shows a minus sign and no free
    // line.
    const Case cases[] = {
        {"free packs only", {{PurchasePackTypeNewsletter, 5}}, "+5", true},
        {"a paid pack with a free one",
         {{PurchasePackTypeNewsletter, 5}, {PurchasePackTypeSmall, 10}},
         "+15",
         false},
        {"a free pack taken back", {{-PurchasePackTypeNewsletter, 3}}, "-3", false},
        {"nothing pending", {}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto status = statusWithPending({});
        int n = 0;
        for (const auto& [type, amount] : c.packs) {
            // The running number gives each pack of a case its own identifier, and abs removes the
            // sign that marks a return.
            auto pack = addPack("pack" + std::to_string(n++), std::abs(type), amount);
            if (type < 0)
                status->didReturnPack(pack);
            else
                status->didPurchasePack(pack);
        }
        // The scene is shared by the cases, and shownBubble returns the first match, so a bubble
        // left from the case before would be mistaken for this one's.
        for (const auto& view : scene_->view()->subviews())
            view->removeFromSuperview();
        status->checkForPendingRewardsToShowInViewController(scene_);
        const auto bubble = shownBubble();
        // Checks both directions: a bubble where an amount is expected, and none where nothing is
        // pending.
        ASSERT_EQ(bool(bubble), c.amount.has_value());
        if (!bubble)
            continue;
        EXPECT_EQ(bubble->amountLabel()->text(), *c.amount);
        EXPECT_EQ(bool(bubble->freeLabel()), c.free);
        EXPECT_EQ(bubble->showFreeLabel(), c.free);
    }
}

TEST_F(RewardBubbleTest, TheNewsletterRewardShowsOverTheTopController) {
    auto status = statusWithPending({});
    // Adding the pack makes it available without crediting it. The reward comes from the
    // subscription answer in the next step.
    addPack(kPackNewsletter, PurchasePackTypeNewsletter, 4);
    status->gotNewsletterSubscriptionStatus(true); // no top controller yet: kept pending
    EXPECT_EQ(pending(*status), 4);
    VessioAppDelegate::getDelegate()->setAppViewController(scene_); // the main scene is on top
    // The reward that could not be shown earlier is still pending, so a new check is enough and
    // the subscription need not be reported again.
    status->checkForPendingRewardsToShowInTopViewController();
    ASSERT_TRUE(shownBubble());
    EXPECT_EQ(shownBubble()->amountLabel()->text(), "+4");
    EXPECT_FALSE(status->getPendingRewards());
}

TEST_F(RewardBubbleTest, AnEmptyListShowsZero) {
    auto bubble = TuftinRewardAchivementBubble::create(scene_);
    bubble->showRewards({});
    // Zero carries no plus sign.
    EXPECT_EQ(bubble->amountLabel()->text(), "0");
    // A second call on the same bubble replaces its text. The entries are not added up either, or
    // this would show +107.
    bubble->showRewards({{kItemToothpaste, 7}, {kItemToothpaste, 100}}); // later entries are not shown
    EXPECT_EQ(bubble->amountLabel()->text(), "+7");
}

TEST_F(RewardBubbleTest, TheBubbleIsShownOnlyWhereAndWhenAllowed) {
    auto status = statusWithPending({addPack(kPackNewsletter, PurchasePackTypeNewsletter, 5)});
    // From here on each check fails for one reason: no permission, a hidden view, no answer about
    // visibility, a controller that is no rewards host, and a view that is not loaded.
    status->setCanShowRewardsBubble(false);
    status->checkForPendingRewardsToShowInViewController(scene_);
    scene_->visible = false;
    status->setCanShowRewardsBubble(true);
    status->checkForPendingRewardsToShowInViewController(scene_);
    scene_->visible = std::nullopt;
    status->checkForPendingRewardsToShowInViewController(scene_);
    auto plain = std::make_shared<PlainController>();
    // Asking for the view loads it, so what holds the bubble back here is the missing host
    // interface and not an unloaded view.
    plain->view();
    status->checkForPendingRewardsToShowInViewController(plain);
    auto unloaded = std::make_shared<HostController>();
    status->checkForPendingRewardsToShowInViewController(unloaded);
    EXPECT_FALSE(shownBubble());
    // The check has to find out whether the view is loaded without asking for it, since asking
    // would load it.
    EXPECT_FALSE(unloaded->isViewLoaded());
    EXPECT_EQ(pending(*status), 5); // still waiting
}

TEST_F(RewardBubbleTest, ATouchClosesItAndTellsTheController) {
    auto status = statusWithPending({addPack(kPackNewsletter, PurchasePackTypeNewsletter, 5)});
    status->checkForPendingRewardsToShowInViewController(scene_);
    // A weak pointer, so that the test does not keep the bubble alive and the last check can see
    // it destroyed.
    const std::weak_ptr<TuftinRewardAchivementBubble> bubble = shownBubble();
    ASSERT_FALSE(bubble.expired());
    // The point lies inside the bubble, which covers x from 40 to 280 and y from 209 to 379.
    platform::tapAt(window(), {160, 300});
    EXPECT_FALSE(shownBubble());
    EXPECT_EQ(scene_->hidden, 1);
    EXPECT_EQ(registered(), 0u);
    EXPECT_TRUE(bubble.expired()) << "nothing keeps a closed bubble";
}

TEST_F(RewardBubbleTest, ResumingAutoHideNeverHidesIt) {
    auto status = statusWithPending({addPack(kPackNewsletter, PurchasePackTypeNewsletter, 5)});
    status->checkForPendingRewardsToShowInViewController(scene_);
    auto manager = RewardsBubbleManager::sharedManager();
    manager->cancelRewardsBubblesAutoHide();
    // Cancelling and resuming must not start a timer for this bubble. An hour of simulated time
    // would let one run out.
    manager->resumeRewardsBubblesAutoHide();
    runFor(3600);
    EXPECT_TRUE(shownBubble());
    EXPECT_EQ(registered(), 1u);
    EXPECT_EQ(scene_->hidden, 0);
}

TEST_F(RewardBubbleTest, ClosingABubbleNoLongerInAViewUnregistersItSilently) {
    auto status = statusWithPending({addPack(kPackNewsletter, PurchasePackTypeNewsletter, 5)});
    status->checkForPendingRewardsToShowInViewController(scene_);
    // A strong pointer this time, as the bubble has to outlive its removal from the view.
    auto bubble = shownBubble();
    bubble->removeFromSuperview();
    bubble->closeRewardsBubble();
    EXPECT_EQ(registered(), 0u);
    // The controller is told when a visible bubble is closed. This one had already left the view,
    // so it is unregistered and lets go of its delegate without a call.
    EXPECT_EQ(scene_->hidden, 0);
    EXPECT_FALSE(bubble->delegate());
}

TEST_F(RewardBubbleTest, SeveralBubblesStayUntilEachIsTouched) {
    auto status = statusWithPending({addPack(kPackNewsletter, PurchasePackTypeNewsletter, 5)});
    status->checkForPendingRewardsToShowInViewController(scene_);
    // The first reward was cleared when its bubble appeared, so the second bubble stands for these
    // 2 alone and not for 7.
    status->didPurchasePack(addPack(kPackFBLike, PurchasePackTypeFBLike, 2));
    status->checkForPendingRewardsToShowInViewController(scene_);
    EXPECT_EQ(registered(), 2u);
    EXPECT_EQ(scene_->view()->subviews().size(), 2u);
    platform::tapAt(window(), {160, 300}); // the top one
    EXPECT_EQ(registered(), 1u);
    // Both bubbles have the same place, so the touch reached the newer one in front and left the
    // older one with its 5.
    EXPECT_EQ(shownBubble()->amountLabel()->text(), "+5");
    platform::tapAt(window(), {160, 300});
    EXPECT_EQ(registered(), 0u);
    // The controller was told once for each bubble.
    EXPECT_EQ(scene_->hidden, 2);
}

TEST_F(RewardBubbleTest, LanguagesPickTheFreeTextAndTheFont) {
    struct Case {
        const char* language;
        const char* free;
        std::string_view font;
    };
    // Russian falls back to the English word and uses the bold system font in place of GROBOLD,
    // for both the free line and the amount.
    for (const Case c : {Case{"en", "FREE", "GROBOLD"}, Case{"de", "GRATIS", "GROBOLD"},
                         Case{"ru", "FREE", platform::kBoldSystemFontName}}) {
        SCOPED_TRACE(c.language);
        auto profile = platform::DeviceProfile::current();
        profile.setPreferredLanguages({c.language});
        platform::DeviceProfile::setCurrent(profile);
        // Made after the language is set, because the bubble picks its text and font for the
        // current profile.
        auto bubble = TuftinRewardAchivementBubble::create(nullptr);
        bubble->setShowFreeLabel(true);
        bubble->showRewards({{kItemToothpaste, 5}});
        EXPECT_EQ(bubble->freeLabel()->text(), c.free);
        EXPECT_EQ(bubble->freeLabel()->font().name(), c.font);
        EXPECT_EQ(bubble->amountLabel()->font().name(), c.font);
    }
}

// On the phone and the tablet, in English and German, the amount and the free line lie inside the
// bubble (none on its border, its tail or past it) and are whole.
TEST_F(RewardBubbleTest, ItsTextsStayInsideTheBubbleInEachLanguage) {
    using Kind = platform::DeviceProfile::Kind;
    platform::testing::forEachDeviceAndLanguage({Kind::RetinaPhone, Kind::Pad}, [] {
        auto bubble = TuftinRewardAchivementBubble::create(nullptr);
        bubble->setShowFreeLabel(true);
        // Two digits make the amount wider than in the other layout tests, which is harder to fit.
        bubble->showRewards({{kItemToothpaste, 25}});
        for (const auto& label : {bubble->amountLabel(), bubble->freeLabel()}) {
            // A failure here leaves the lambda alone, so the run goes on with the next device or
            // language.
            ASSERT_TRUE(label);
            platform::testing::expectTextInside(*bubble, *label);
        }
        // Showing registers the bubble with the shared manager, so it is closed again before the
        // next round.
        bubble->closeRewardsBubble();
    });
}

TEST_F(RewardBubbleTest, WithoutItsPictureTheBubbleHasNoSizeButIsRegistered) {
    // Points the resource lookup at a folder from which the bubble's picture cannot be loaded.
    platform::Bundle::setMainPath(home_->file("empty-bundle"));
    auto bubble = TuftinRewardAchivementBubble::create(scene_);
    bubble->showRewards({{kItemToothpaste, 5}});
    EXPECT_EQ(bubble->frame(), Rect::make(0, 0, 0, 0));
    // Registration does not depend on the picture, and closing has to undo it in this case too.
    EXPECT_EQ(registered(), 1u);
    bubble->closeRewardsBubble();
    EXPECT_EQ(registered(), 0u);
}

TEST_F(RewardBubbleTest, AReminderDeliveredWhileRunningShowsAtTheNextCheck) {
    setNow({2014, 3, 5, 18, 0, 0});
    auto status = freshStatus();
    // The application's own delegate hands the notification to its status.
    auto& application = platform::Application::shared();
    // The application is launched before it gets its delegate, and the delegate already has its
    // status by then, so a delivered notification finds somewhere to go.
    application.launch();
    auto delegate = TuftinAppDelegate::create();
    delegate->setCharacterStatus(status);
    application.setDelegate(delegate);
    reminderSwitch()->setValue(true);
    // Switching on has logged DailyReminderSet. Clearing it leaves the reward's event alone in the
    // list checked below.
    analytics_->clear();
    // From 18:00 this reaches 18:59:59. Nothing is credited until the last second has passed.
    runFor(3599);
    EXPECT_EQ(pending(*status), 0);
    runFor(1);
    EXPECT_EQ(pending(*status), kReminderPackAmount);
    EXPECT_EQ(eventNames(), std::vector<std::string>{"DailyReminderRewarded"});
    // The scene shows pending rewards when it next appears.
    status->setCanShowRewardsBubble(true);
    // Delivery has only credited the reward. It takes this check to bring up the bubble.
    status->checkForPendingRewardsToShowInViewController(scene_);
    ASSERT_TRUE(shownBubble());
    EXPECT_EQ(shownBubble()->amountLabel()->text(), "+1");
    // The reminder's pack counts as free, so the line is there without any purchase.
    EXPECT_TRUE(shownBubble()->freeLabel());
    platform::tapAt(window(), {160, 300});
    EXPECT_FALSE(shownBubble());
}

TEST_F(RewardBubbleTest, AReminderFiringInTheBackgroundIsNotDelivered) {
    setNow({2014, 3, 5, 18, 0, 0});
    auto status = freshStatus();
    auto delegate = launchWithDelegate(status);
    reminderSwitch()->setValue(true);
    // Entered after the reminder is scheduled. The notification still fires at 19:00, but the
    // delegate is not called and so no reward is credited.
    platform::Application::shared().enterBackground();
    runFor(3600);
    EXPECT_TRUE(delegate->received.empty());
    EXPECT_EQ(pending(*status), 0);
    ASSERT_EQ(scheduled().size(), 1u);
    // The daily repeat goes on in the background: the date has moved to the next day although
    // nothing was delivered.
    EXPECT_EQ(scheduled().front().fireDate, at({2014, 3, 6, 19, 0, 0}));
}

TEST(RewardsBubbleManagerTest, AutoHideCallsReachRegisteredBubblesThatAnswerThem) {
    // Counts its calls and can run a hook while a cancel call is in progress, which lets the test
    // change the manager's list halfway through a round.
    struct Bubble : platform::Object, RewardsBubble {
        void cancelAutoHide() override {
            ++cancels;
            // Calling an empty std::function throws, and b has no hook.
            if (onCancel)
                onCancel();
        }
        void resumeAutoHide() override { ++resumes; }
        int cancels = 0;
        int resumes = 0;
        std::function<void()> onCancel;
    };
    // A manager of its own, so bubbles held by the shared one cannot affect the counts.
    RewardsBubbleManager manager;
    auto a = std::make_shared<Bubble>();
    auto b = std::make_shared<Bubble>();
    // Has no RewardsBubble interface. It can be registered like the others, but the auto-hide
    // calls have to pass over it.
    auto other = std::make_shared<platform::Object>();
    manager.addRewardsBubble(a);
    manager.addRewardsBubble(other);
    manager.addRewardsBubble(b);
    // Adding the same bubble again has no effect: four calls leave three entries.
    manager.addRewardsBubble(a);
    EXPECT_EQ(manager.bubbles().size(), 3u);
    // The first removes the second while the calls go round: the second is skipped.
    a->onCancel = [&] { manager.removeRewardsBubble(b); };
    // The order of registration decides the outcome: a is called first and removes b before b's
    // turn. The manager must cope with a list that shrinks during the round and leave out what is
    // no longer registered.
    manager.cancelRewardsBubblesAutoHide();
    manager.resumeRewardsBubblesAutoHide();
    EXPECT_EQ(a->cancels, 1);
    EXPECT_EQ(b->cancels, 0);
    EXPECT_EQ(a->resumes, 1);
    EXPECT_EQ(b->resumes, 0);
    // What remains is a and the plain object.
    EXPECT_EQ(manager.bubbles().size(), 2u);
}
