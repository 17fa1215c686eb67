#pragma once

// The purchase fixture with the product's own shop panel inside the store screen. The grid is
// written as the server would send it (the packs in priority order, the newsletter's address and
// the given keys); open() puts the store on the window and lets the products arrive. The entries
// are read back as the buttons' tags, in display order.

#include "../purchase/PurchaseFixture.h"
#include "tests/store/RewardedVideoTesting.h"

#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "store/rewards/QZAdRewardsController.h"
#include "store/purchase/QZTuftinPurchaseViewController.h"
#include "store/purchase/TuftinPurchaseWithOffers.h"

#include "platform/ads/AdSimulator.h"
#include "platform/ads/VungleLibrary.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/messageui/MailComposerSimulator.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

#include <utility>

// A grid pack: id, toothpaste amount (or the infinite item when above 999998), click URL.
struct GridPack {
    GridPack(std::string packId, int packAmount, std::string url = {})
        : id(std::move(packId)), amount(packAmount), clickUrl(std::move(url)) {}
    std::string id;
    int amount = 0;
    std::string clickUrl;
};

// The entries' button tags.
inline constexpr int kRestore = 201208111, kNewsletter = 201108021, kPush = 201108022, kLike = 201201182,
                     kReminder = 201212111, kVideo = 201307111, kInfinite = 201105059;

class ProductShopFixture : public PurchaseFixture {
protected:

    void SetUp() override {
        PurchaseFixture::SetUp();
        platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
        platform::Services::install<platform::AdService>(ads);
        // Mail can be sent: with the grid's address the user can subscribe to the newsletter.
        platform::Services::install<platform::MailComposerBackend>(mail);
    }
    void TearDown() override {
        screen.reset();
        panel.reset();
        PurchaseFixture::TearDown();
    }

    std::string product(int type) const { return *packs_->getPurchaseIdentifier(type); }
    // Every entry the panel can list, with items, in the default order (so the grid's priorities
    // give that order too); the free ones all fit.
    std::vector<GridPack> everyPack() const {
        return {{"dailyReminder", 1},  {"pushRegister", 4},  {"newsletter", 5},
                {"fbLike", 3},         {product(100), 10},   {product(101), 20},
                {product(102), 30},    {product(kInfinite), 999999}, {product(103), 1}};
    }
    void loadGrid(const std::vector<GridPack>& packs, const std::string& extra = R"("iapFreeOffersCount": "10", "fblIAP": "http://127.0.0.1/like")") {
        std::string list;
        for (const auto& p : packs) {
            const char* item = p.amount > 999998 ? "allItems" : "toothpaste";
            list += std::string(list.empty() ? "" : ",") + R"({"id": ")" + p.id + R"(", "price": "0.99")" +
                    (p.clickUrl.empty() ? "" : R"(, "clickUrl": ")" + p.clickUrl + "\"") + R"(, "items": [{"name": ")" +
                    item + R"(", "amount": ")" + std::to_string(p.amount) + R"("}]})";
        }
        const std::string document = "{" + (packs.empty() ? "" : R"("iapuPacks": [)" + list + "], ") +
                                     R"("subscriptionEmail": "news@maker.example")" +
                                     (extra.empty() ? "" : ", ") + extra + "}";
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(), document));
        RiduZoviRido::sharedRiduZoviRido()->updateAppsGridWithJSONStr(document, true);
        packs_->updatePurchasePacksFromGrid();
    }
    void open(bool removeAdsMode = false, bool unlockAllFirst = false, int type = 0) {
        panel = TuftinPurchaseWithOffers::initWithType(type);
        panel->setUserHasEnoughCoins(true);
        panel->initPurchasePacksWithOffers(removeAdsMode, unlockAllFirst);
        screen = QZTuftinPurchaseViewController::initWithPurchaseButtonsView(panel);
        screen->setOnCloseBlock([this] { ++closes; });
        window()->setRootViewController(screen);
        runUntilIdle();
        runFor(0.05);
    }
    std::vector<long long> tags() const {
        std::vector<long long> found;
        if (panel->purchaseButtons())
            for (const auto& b : *panel->purchaseButtons())
                found.push_back(static_cast<long long>(b->tag()));
        return found;
    }
    std::shared_ptr<platform::Button> buttonWithTag(long long tag) const {
        for (const auto& b : *panel->purchaseButtons())
            if (b->tag() == tag)
                return b;
        return nullptr;
    }
    void tapEntry(long long tag) {
        auto button = buttonWithTag(tag);
        ASSERT_TRUE(button) << "no entry " << tag;
        button->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
        runUntilIdle();
    }
    // Taps the button of the only alert shown.
    void pressAlert(int index) {
        auto shown = alerts();
        ASSERT_EQ(shown.size(), 1u);
        shown.front()->buttonAtIndex(index)->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
        runUntilIdle();
    }
    // A rewarded video ready: one network scripted to fill, loaded by the controller's waterfall.
    void readyVideo() { store_testing::readyVungleVideo(*ads); }
    void setChildMode(bool on) { QZSettingsController::settingChildMode()->setValue(on); }
    std::string status() const { return panel->lblTitle()->text(); }
    bool busy() const { return panel->activityIndicator()->isAnimating(); }

    std::shared_ptr<platform::MailComposerSimulator> mail =
        std::make_shared<platform::MailComposerSimulator>();
    std::shared_ptr<platform::AdSimulator> ads = std::make_shared<platform::AdSimulator>();
    std::shared_ptr<TuftinPurchaseWithOffers> panel;
    std::shared_ptr<QZTuftinPurchaseViewController> screen;
    int closes = 0;
};
