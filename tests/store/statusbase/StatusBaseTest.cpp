// The character status base: offer objects of a decoded status, the push and rewarded-video
// rewards, two-for-one offers, the offer wall's messages and the invite reward, with packs from
// the cached grid and the product table as the app builds them.

#include "character/CharacterConstants.h"
#include "character/TuftinCharacterStatus.h"
#include "marketing/grid/AppsGridOffers.h"
#include "marketing/MarketingState.h"
#include "marketing/analytics/QZAnalitics.h"
#include "marketing/grid/QZAppsGrid.h"
#include "marketing/RiduZoviRido.h"
#include "minigames/MinigamesGlobals.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellState.h"
#include "shell/VessioAppDelegate.h"
#include "platform/ui/app/Application.h"
#include "store/offers/AppCircleOffers.h"
#include "store/purchase/PurchaseWithOffers.h"
#include "store/rewards/QZAdRewardsProviderBase.h"
#include "scene/RewardsBubbleHost.h"
#include "store/StoreConstants.h"
#include "store/StoreGlobals.h"
#include "store/offers/TapJoyOffers.h"
#include "store/purchase/TuftinPurchasePacks.h"

#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/ui/controllers/ViewController.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Seconds counted from the start of 2001, as the platform clock counts them. A whole number keeps
// the install time texts below exact.
constexpr double kNow = 415706400; // 2014-03-05 10:00:00 UTC

// Writes whatever keys a test gives as a status record: archives of earlier versions.
class HandMadeRecord : public platform::Object, public platform::Coding {
public:
    // The keys go into the archive as given, without checks, so a test can store types that the
    // real class would not write.
    explicit HandMadeRecord(platform::Dictionary keys) : keys_(std::move(keys)) {}
    // The archive carries the real status class name, so reading the file builds a
    // TuftinCharacterStatus from these keys.
    std::string className() const override { return "TuftinCharacterStatus"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) override {
        for (const auto& [key, value] : keys_)
            coder.encodeValue(key, value);
    }
    // Used for writing only. Reading goes to the real class by the name above, so this one refuses
    // to be decoded.
    bool initWithCoder(platform::KeyedUnarchiver&) override { return false; }

private:
    platform::Dictionary keys_;
};

void writeStatusFile(platform::Dictionary keys) {
    // The class names must be known to the archiver before the record is written and later read
    // back.
    TuftinCharacterStatus::registerArchiveClasses();
    ASSERT_TRUE(platform::KeyedArchiver::archiveRootObject(std::make_shared<HandMadeRecord>(std::move(keys)),
                                                           TuftinCharacterStatus::statusFilePath(),
                                                           kCharacterStatusRootKey));
}

// A screen that takes the reward bubble.
class BubbleScreen : public platform::ViewController, public RewardsBubbleHost {
public:
    std::optional<bool> isViewVisibleForRewards() override { return true; }
};

// The base class as a product fills it: credits are recorded, the daily pack is the product's,
// saves are counted, pending rewards are every credited amount.
class BaseStatus : public CharacterStatus {
public:
    // The base class does its own work first. A null pack is passed on to it but not recorded, so
    // the size of credited counts real packs.
    void didPurchasePack(const std::shared_ptr<PurchasePack>& pack) override {
        CharacterStatus::didPurchasePack(pack);
        if (pack)
            credited.push_back(pack);
    }
    void awardDailyPack() override { didPurchasePackWithId(kPackDaily); }
    // Nothing is written to disk by this class; tests that look at the status file use the
    // product's status.
    void saveNewStatusNow() override { ++saves; }
    // The amount is the number of credited packs, not the sum of their items: one credited pack
    // gives a reward of 1 whatever it holds. Before the first credit the answer is no value, not
    // an empty list.
    std::optional<std::vector<AppCircleReward>> getPendingRewards() const override {
        if (credited.empty())
            return std::nullopt;
        return std::vector<AppCircleReward>{{kItemToothpaste, static_cast<int>(credited.size())}};
    }
    // Records the rewards in place of drawing a bubble, so a test can tell that the base class
    // decided to show one.
    void showRewardsBubble(const std::vector<AppCircleReward>& rewards,
                           const std::shared_ptr<platform::Object>&) override {
        bubbles.push_back(rewards);
    }

    std::vector<std::shared_ptr<PurchasePack>> credited;
    std::vector<std::vector<AppCircleReward>> bubbles;
    int saves = 0;
};

class StatusBaseTest : public platform::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        platform::Log::setWritesToStandardError(false);
        // The temporary home comes before any file is written, because the grid and status paths
        // lie inside it.
        home_.emplace();
        clock().setNow(kNow);
        // The grid is written before the pack table is made, so that the table finds the cached
        // packs.
        writeGrid(fileText(std::string(TUFTIN_STORE_FIXTURES) + "/grid_packs.json"));
        packs_ = std::make_shared<TuftinPurchasePacks>();
        PurchasePacks::setSharedPurchasePacks(packs_);
    }
    void TearDown() override {
        // The shared objects are cleared while the temporary home still exists. The home goes
        // next, then the core state, and the base class comes last, in reverse of SetUp.
        StoreGlobals::resetForTesting();
        MinigamesGlobals::resetForTesting();
        ShellGlobals::resetForTesting();
        resetShellStateForTesting();
        resetMarketingStateForTesting();
        QZAnalitics::resetForTesting();
        home_.reset();
        platform::DeviceProfile::resetCurrent();
        platform::resetCoreStateForTesting();
        ManualClockTest::TearDown();
    }

    static std::string fileText(const std::string& path) {
        // A file that cannot be read gives an empty text, so a missing fixture shows up later as
        // missing packs and not here.
        return platform::FileSystem::readText(path).value_or("");
    }
    static void writeGrid(const std::string& json) {
        platform::FileSystem::createDirectories(platform::Sandbox::documentsPath());
        // A failed ASSERT leaves only this helper; the test that called it goes on with the
        // failure recorded.
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(), json));
    }
    // Reads the analytics log in the temporary home, so it must be called before TearDown drops
    // the home. Other events are left out, which keeps the counts free of unrelated logging.
    std::vector<platform::testing::LoggedEvent> rewardEvents() const {
        std::vector<platform::testing::LoggedEvent> events;
        for (auto& event : platform::testing::loggedEvents(home_->path().string()))
            if (event.name == "RewardStats")
                events.push_back(event);
        return events;
    }
    // Changes the packs in the middle of a test. Writing the file is not enough: the shared grid
    // has to load it and the table has to be updated from the grid, in this order.
    static void loadGrid(const std::string& json) {
        writeGrid(json);
        ASSERT_TRUE(RiduZoviRido::sharedRiduZoviRido()->loadCachedGrid());
        PurchasePacks::sharedPacks()->updatePurchasePacksFromGrid();
    }
    static std::shared_ptr<BaseStatus> baseStatus() { return std::make_shared<BaseStatus>(); }
    // A new status has no offer objects, so this one is saved and read back to get them. Saving
    // also puts a status file in the home.
    static std::shared_ptr<TuftinCharacterStatus> loadedStatus() {
        TuftinCharacterStatus::newStatus()->saveNewStatusNow();
        return TuftinCharacterStatus::loadStatus();
    }
    // The status file's keys as the command-line reader prints them.
    std::string statusXml() const {
        const std::string xml = home_->file("status.xml");
        // Needs plistutil on the path. The quotes keep paths with spaces in one piece.
        const std::string command = "plistutil -i '" + TuftinCharacterStatus::statusFilePath() + "' -o '" + xml + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return fileText(xml);
    }

    std::optional<platform::testing::TemporaryHome> home_;
    std::shared_ptr<TuftinPurchasePacks> packs_;
};

TEST_F(StatusBaseTest, OfferObjectsExistOnlyInADecodedStatus) {
    const auto fresh = TuftinCharacterStatus::newStatus();
    EXPECT_FALSE(fresh->appCircleOffers());
    EXPECT_FALSE(fresh->tapJoyOffers());
    EXPECT_FALSE(fresh->areAppCircleOffersAvailable());
    fresh->updateAppProviderOffers(); // nothing to update
    fresh->updateAppCircleOffers();
    fresh->saveNewStatusNow();
    const auto xml = statusXml();
    // Both keys are written even though there are no offer objects to save.
    EXPECT_NE(xml.find("<key>appCircleInstalls</key>"), std::string::npos);
    EXPECT_NE(xml.find("<key>tjrwrd</key>"), std::string::npos);
    const auto top = platform::PropertyList::readFile(TuftinCharacterStatus::statusFilePath());
    ASSERT_TRUE(top);
    // In a keyed archive the objects stand in one array with the null object at 0, so the root
    // record is at 1. Its fields hold references into that array.
    const auto& record = (*top)["$objects"].array()->at(1);
    // Equal references mean the same object. The next check compares with a third field that is
    // empty in a new status, which shows that the shared object is nil.
    EXPECT_EQ(record["appCircleInstalls"], record["tjrwrd"]) << "both nil";
    EXPECT_EQ(record["appCircleInstalls"], (*top)["$objects"].array()->at(1)["kFacebookInviteExcludeIds"]);

    const auto loaded = TuftinCharacterStatus::loadStatus();
    ASSERT_TRUE(loaded->appCircleOffers());
    ASSERT_TRUE(loaded->tapJoyOffers());
    // The decoded offers point back to the status that owns them; through this link their rewards
    // reach the right balance.
    EXPECT_EQ(loaded->appCircleOffers()->characterStatus(), loaded);
    EXPECT_EQ(loaded->tapJoyOffers()->characterStatusDelegate().get(),
              static_cast<TapJoyOffersDelegate*>(loaded.get()));
    EXPECT_EQ(loaded->appCircleOffers()->installTimestampKeys(), std::nullopt);
    EXPECT_EQ(loaded->tapJoyOffers()->lastPendingReward(), std::nullopt);

    // The grid enables neither offer kind: no update, no offers.
    loaded->appCircleOffers()->setDelegate(loaded);
    // Delegates are set by hand so that it can be seen which call clears them.
    loaded->tapJoyOffers()->setDelegate(loaded);
    // This call looks at the grid first and leaves both offer objects alone, so the delegates are
    // still there afterwards.
    loaded->updateAppProviderOffers();
    EXPECT_TRUE(loaded->appCircleOffers()->delegate());
    EXPECT_TRUE(loaded->tapJoyOffers()->delegate());
    EXPECT_FALSE(loaded->areAppCircleOffersAvailable());
    // The direct updates skip that look at the grid and go to the offer objects, so here the
    // delegates do get cleared.
    loaded->updateAppCircleOffers();
    loaded->updateTapJoyOffers();
    EXPECT_FALSE(loaded->appCircleOffers()->delegate()) << "cleared before asking for an offer";
    EXPECT_FALSE(loaded->tapJoyOffers()->delegate());
}

TEST_F(StatusBaseTest, InstallTimesReadAsNumbersOrNumericTextsAndAreWrittenAsNumbers) {
    // Each case pairs stored install times with the keys read from them. Keys are the seconds with
    // three decimals, whether the stored value was a number or a text.
    const struct {
        const char* what;
        platform::Array installs;
        std::optional<std::set<std::string>> keys;
    } cases[] = {
        {"numbers of an older archive",
         {kNow - 10, kNow - 86400, kNow - 86400.25},
         std::set<std::string>{"415706390.000", "415620000.000"}},
        {"numeric texts", {"415706390.5", "415706000"}, std::set<std::string>{"415706390.500", "415706000.000"}},
        {"mixed", {kNow - 1, "415706000.125"}, std::set<std::string>{"415706399.000", "415706000.125"}},
        {"a text that is not a number", {"415706390.5", "soon"}, std::nullopt},
        {"anything else", {kNow, platform::Dictionary{}}, std::nullopt},
    };
    // Install times count for one day. In the first case the time exactly 86400 seconds back is
    // kept and the one a quarter second older is dropped, so three times give two keys. One entry
    // that cannot be read makes the whole list void, not just that entry.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeStatusFile({{"ToothpasteCount", 4}, {"appCircleInstalls", c.installs}, {"tjrwrd", "AdColony"}});
        const auto loaded = TuftinCharacterStatus::loadStatus();
        // The rest of the record must survive unreadable install times, so the balance and the
        // pending reward are checked in each case.
        EXPECT_EQ(loaded->toothpasteCount(), 4);
        ASSERT_TRUE(loaded->appCircleOffers());
        EXPECT_EQ(loaded->appCircleOffers()->installTimestampKeys(), c.keys);
        EXPECT_EQ(loaded->tapJoyPendingReward(), "AdColony");
    }
    // Saved again, the times are numbers, as every version reads them.
    writeStatusFile({{"appCircleInstalls", platform::Array{"415706390.5"}}});
    // Loading turns the text into a number and saving writes that number, so the old form is gone
    // after one round.
    TuftinCharacterStatus::loadStatus()->saveNewStatusNow();
    const auto xml = statusXml();
    // The search text stops before the closing tag, because the number of digits the tool prints
    // after the decimals does not matter.
    EXPECT_NE(xml.find("<real>415706390.5"), std::string::npos) << xml;
    EXPECT_EQ(TuftinCharacterStatus::loadStatus()->appCircleInstalls(), std::vector<double>{415706390.5});
}

TEST_F(StatusBaseTest, PushRewardNeedsAPositivePack) {
    auto status = baseStatus();
    const auto delegate = VessioAppDelegate::getDelegate();
    // The flag stays set through both checks below, so the difference between them comes from the
    // pack alone.
    delegate->setDidReceivePushNotification(true);
    // A push pack that exists but gives nothing: an amount of 0 must count as no reward.
    writeGrid(R"({"iapuPacks": [{"id": "push", "items": [{"name": "toothpaste", "amount": "0"}]}]})");
    // The grid already in memory would hide the new file, so the marketing state is dropped before
    // the table is updated.
    resetMarketingStateForTesting();
    packs_->updatePurchasePacksFromGrid();
    status->checkIfReceivedPushNotification();
    EXPECT_TRUE(status->credited.empty());
    // The reward is not marked as given, which lets the same notification bring the reward once
    // the grid offers a real pack.
    EXPECT_FALSE(status->didGivePushReward());
    EXPECT_TRUE(rewardEvents().empty());

    loadGrid(fileText(std::string(TUFTIN_STORE_FIXTURES) + "/grid_packs.json"));
    status->checkIfReceivedPushNotification();
    ASSERT_EQ(status->credited.size(), 1u);
    EXPECT_EQ(status->credited[0]->packId(), "push");
    EXPECT_TRUE(status->didGivePushReward());
    // One event in total, so the first attempt logged nothing and the second logged once.
    ASSERT_EQ(rewardEvents().size(), 1u);
    EXPECT_EQ(rewardEvents()[0].args, (platform::Dictionary{{"reward", "notification"}}));
    EXPECT_TRUE(delegate->didReceivePushNotification()) << "left set for the scene";
    // Clearing goes through the status but must reach the delegate's flag as well, as the next two
    // checks show.
    status->clearDidReceivePushNotification();
    EXPECT_FALSE(delegate->didReceivePushNotification());
    EXPECT_FALSE(status->didReceivePushNotification());
}

TEST_F(StatusBaseTest, ARewardedVideoCreditsAFreePackOfItsProvider) {
    const auto status = loadedStatus();
    const int before = status->toothpasteCount();
    std::vector<std::shared_ptr<PurchasePack>> purchased;
    // The pack made for a video is not in the table, so the test catches it from the purchase
    // notification. The list is filled by reference and must outlive the notifications sent in
    // this test.
    platform::NotificationCenter::defaultCenter().addObserver(
        kDidPurchasePackNotification, nullptr,
        [&](const platform::Notification& n) { purchased.push_back(std::dynamic_pointer_cast<PurchasePack>(n.object)); });
    // Checked before the first video, to show that the mark found later was set by the reward and
    // not left over.
    EXPECT_FALSE(PurchaseWithOffers::didUserReceivedGoodsViaAdOffer());

    // A provider without a name gets the general reward pack id; a named one below gives its own
    // name to the pack.
    EXPECT_TRUE(status->adRewardsAdRewardComplete(4, QZAdRewardsProviderBase()));
    EXPECT_EQ(status->toothpasteCount(), before + 4);
    ASSERT_EQ(purchased.size(), 1u);
    EXPECT_EQ(purchased[0]->packId(), "gcAdRewards");
    EXPECT_EQ(purchased[0]->packType(), PurchasePackTypeAdReward);
    EXPECT_TRUE(purchased[0]->freeFlag());
    EXPECT_FALSE(status->pendingRewardsContainsPaidItem()) << "free by its flag";
    EXPECT_FALSE(packs_->getPackWithId("gcAdRewards")) << "not a table pack";
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("didUserReceivedGoodsViaAd"));
    EXPECT_TRUE(PurchaseWithOffers::didUserReceivedGoodsViaAdOffer());

    // The provider is made with 3 but the call pays 2, and 2 is what counts: 4 from the first
    // video and 2 from this one make 6.
    EXPECT_TRUE(status->adRewardsAdRewardComplete(2, QZAdRewardsProviderBase("AdColony", 3)));
    EXPECT_EQ(purchased.back()->packId(), "AdColony");
    EXPECT_EQ(status->toothpasteCount(), before + 6) << "the amount paid, not the table's";
    EXPECT_TRUE(status->adRewardsAdDissmised(true));
    EXPECT_TRUE(status->adRewardsStateChanged());
    EXPECT_FALSE(AdRewardsControllerDelegate().adRewardsStateChanged()) << "the base answers not implemented";
}

TEST_F(StatusBaseTest, OnlySponsorPayAsksForPendingRewardsTwoSecondsLater) {
    const auto status = loadedStatus();
    status->adRewardsAdRewardComplete(1, QZAdRewardsProviderBase("VungleClips"));
    // Five seconds is well over the delay tested below, so a check for this provider would have
    // shown by now.
    runFor(5);
    EXPECT_EQ(StoreGlobals::shared().adRewardChecks, 0);
    status->adRewardsAdRewardComplete(1, QZAdRewardsProviderBase("SponsorPay"));
    // The check is still missing at 1.9 seconds and must have come at 2.0. The clock moves by
    // hand, so the border is exact.
    runFor(1.9);
    EXPECT_EQ(StoreGlobals::shared().adRewardChecks, 0);
    runFor(0.1);
    EXPECT_EQ(StoreGlobals::shared().adRewardChecks, 1);
}

TEST_F(StatusBaseTest, ReinstallPacks) {
    auto base = baseStatus();
    // The base class credits the daily pack on a reinstall, while the product's own version gives
    // nothing. Both are tested so that neither behaviour replaces the other unnoticed.
    base->awardReinstallPack();
    ASSERT_EQ(base->credited.size(), 1u);
    EXPECT_EQ(base->credited[0]->packId(), "daily");
    EXPECT_EQ(base->credited[0]->getItemAmount(kItemToothpaste), 2);

    const auto product = loadedStatus();
    const int before = product->toothpasteCount();
    product->awardReinstallPack();
    EXPECT_EQ(product->toothpasteCount(), before) << "the product gives nothing on a reinstall";
    // Shows that the daily pack itself works for the product with its amount of 2, so the
    // unchanged balance above comes from the reinstall rule.
    product->awardDailyPack();
    EXPECT_EQ(product->toothpasteCount(), before + 2);
}

TEST_F(StatusBaseTest, CompletedTwoForOneOffersAreCreditedAndLogged) {
    // Three offers wait for their reward but only two apps will be on the device, which leaves one
    // offer pending after the run.
    platform::Dictionary file{{"ias", platform::Array{"qzpuppy", "qzbunny"}},
                              {"iap", platform::Dictionary{{"qzpuppy", "twoForOne"},
                                                           {"qzbunny", "twoForOne"},
                                                           {"qzfox", "twoForOne"}}}};
    ASSERT_TRUE(platform::PropertyList::writeFile(AppsGridOffers::dataFilePath(), file,
                                                  platform::PropertyList::Format::Xml));
    // An offer is completed once its app is on the device.
    auto& application = platform::Application::shared();
    // The installed schemes belong to the shared application, so they are kept here and put back
    // before the first ASSERT, which could otherwise leave the test with the extra schemes in
    // place.
    const auto schemes = application.installedSchemes();
    application.addInstalledScheme("qzpuppy");
    application.addInstalledScheme("qzbunny");
    auto status = baseStatus();
    status->processCompletedAppsGridOffers();
    application.setInstalledSchemes(schemes);
    ASSERT_EQ(status->credited.size(), 2u);
    EXPECT_EQ(status->credited[0]->packId(), "twoForOne");
    EXPECT_EQ(status->credited[1]->packId(), "twoForOne");
    const auto events = rewardEvents();
    ASSERT_EQ(events.size(), 2u);
    for (const auto& event : events)
        EXPECT_EQ(event.args, (platform::Dictionary{{"reward", "2for1"}}));
    EXPECT_EQ(AppsGridOffers::sharedOffers()->pendingRewards().size(), 1u) << "the app not installed waits";
    // A second run must find the two rewarded offers gone from the pending list and credit nothing
    // twice.
    status->processCompletedAppsGridOffers();
    EXPECT_EQ(status->credited.size(), 2u);

    // Unknown ids credit nothing, while the install pack is found and credited although it holds
    // no items. That takes the count from 2 to 3.
    status->didPurchasePackWithId("nowhere");
    status->gotTapJoyPoints("nowhere");
    status->awardFirstInstallPack(); // the catalogue pack without items
    EXPECT_EQ(status->credited.size(), 3u);
    EXPECT_EQ(status->credited.back()->getItemsCount(), 0);
    // Takes the pack table away. Crediting by id and the invite reward both look packs up there
    // and must cope with finding none.
    PurchasePacks::setSharedPurchasePacks(nullptr);
    status->didPurchasePackWithId("daily");
    status->awardFacebookInvite(2);
    EXPECT_EQ(status->credited.size(), 3u) << "no table, nothing credited";
}

TEST_F(StatusBaseTest, FacebookInviteCreditsAMultipliedCopy) {
    const auto status = loadedStatus();
    const int before = status->toothpasteCount();
    // Three friends times the pack's 3 make 9. The multiplication works on a copy; done on the
    // table's pack, the next invite would start from 9.
    status->awardFacebookInvite(3);
    EXPECT_EQ(status->toothpasteCount(), before + 9);
    EXPECT_EQ(packs_->getPackWithId("fbInvite")->getItemAmount(kItemToothpaste), 3) << "the table's pack unchanged";
    EXPECT_FALSE(status->pendingRewardsContainsPaidItem());
}

TEST_F(StatusBaseTest, TheOfferWallCreditsItsPackShowsTheBubbleAndSavesBeforeLeaving) {
    auto status = baseStatus();
    auto screen = std::make_shared<BubbleScreen>();
    // Asking for the view loads it, so that the screen counts as being shown when the status looks
    // for a place for the bubble.
    screen->view(); // loaded
    VessioAppDelegate::getDelegate()->setAppViewController(screen); // the main scene is on top
    // The bubble needs this permission as well as a visible screen that can take it.
    status->setCanShowRewardsBubble(true);
    EXPECT_TRUE(status->gotTapJoyPoints("AdColony"));
    ASSERT_EQ(status->credited.size(), 1u);
    EXPECT_EQ(status->credited[0]->packId(), "AdColony");
    EXPECT_EQ(status->bubbles.size(), 1u) << "pending rewards shown on top";
    // One save for the credited points. Opening a link adds a second, since the app may not come
    // back from the browser.
    EXPECT_EQ(status->saves, 1);
    EXPECT_TRUE(status->tapJoyWillOpenUrl());
    EXPECT_EQ(status->saves, 2);

    const auto product = loadedStatus();
    // The file written by loadedStatus is removed, so a file found later must come from the save
    // under test.
    platform::FileSystem::removeItem(TuftinCharacterStatus::statusFilePath());
    // A delayed save is left waiting and the clock is not moved, so only a direct save by the next
    // call can create the file.
    product->saveNewStatusWithDelay();
    product->tapJoyWillOpenUrl();
    EXPECT_TRUE(platform::FileSystem::exists(TuftinCharacterStatus::statusFilePath())) << "saved at once";
    EXPECT_TRUE(product->tapJoyOffers()->characterStatusDelegate()->tapJoyWillOpenUrl());
}

} // namespace
