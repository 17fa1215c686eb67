/*
 * Checks how the apps found on the device are compared with the grid backend's view, reported in a
 * signed request and saved, and how pending free-pack offers are kept and credited. Tests drive
 * the shared offers object against a fake server, then read back its request log, the analytics
 * events and the saved property list. Installed apps and offers share that one file. Calling
 * setSharedInstalls(nullptr) plays the part of a relaunch, because the next access has to read the
 * file again. Requests are asynchronous, so the main loop must settle before reports or saved apps
 * are compared.
 */
#include "../grid/EntriesSupport.h"
#include "../grid/GridFixture.h"

#include "marketing/grid/AppsGridOffers.h"
#include "marketing/grid/QZAppsGridItem.h"

#include "character/TuftinCharacterStatus.h"
#include "store/purchase/PurchasePack.h"
#include "store/StoreConstants.h"
#include "store/StoreGlobals.h"
#include "store/purchase/TuftinPurchasePacks.h"

#include "shell/net/QZURLUtils.h"

#include "platform/foundation/data/PropertyList.h"
#include "platform/ui/app/Application.h"

using namespace grid_test;
using platform::Array;
using platform::Dictionary;

namespace {

class InstalledAppsTest : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        AppsGridOffers::sharedOffers(); // as the application's launch does
    }
    void TearDown() override {
        // Installed schemes, purchase packs and store globals outlive a test, so they are put back
        // here. Otherwise a qzbunny added by one test could still count as installed in the next.
        platform::Application::shared().setInstalledSchemes({"http", "https", "mailto"});
        PurchasePacks::setSharedPurchasePacks(nullptr);
        StoreGlobals::resetForTesting();
        GridFixture::TearDown();
    }
    static std::shared_ptr<AppsGridOffers> offers() { return AppsGridOffers::sharedOffers(); }
    // The log grows over the whole test, so callers check its total size and then look at the
    // newest index.
    std::vector<MakerRequest> reports() { return primary.requests(MakerServer::kInstalledAppsRoute); }
    // Waiting matters for negative checks too: asserting that nothing was sent right after a call
    // would pass merely because the request had not gone out yet.
    bool settled() {
        return platform::testing::runMainLoopUntil([] { return QZAsyncHttpRequest::registeredRequestCount() == 0; });
    }
    // "ias" of the saved file.
    static std::vector<std::string> savedApps() {
        // Reads the file itself and not the shared installs object, so a change held only in
        // memory does not pass as saved. A missing file and an empty list both give an empty
        // vector.
        std::vector<std::string> apps;
        const auto file = platform::PropertyList::readFile(QZAppsGridInstalls::dataFilePath());
        if (file && file->isDictionary())
            if (const auto* list = file->dictionary()->get("ias").array())
                for (const auto& app : *list)
                    apps.push_back(app.asString());
        return apps;
    }
    // A fresh document from the fake, through a whole load cycle.
    void fetch(const std::string& document) {
        primary.setGridDocument(document);
        // The count before the load makes the wait end on this load and not on an earlier one. It
        // also picks the path: the first call runs the start-up sequence, later ones ask for an
        // update, with the flag set so that the grid is fetched anew.
        const int before = loaded;
        grid()->setForceGridRefreshFlag(true);
        if (before == 0)
            grid()->startUpGridLoadSequence();
        else
            grid()->updateGridItemsIfNeeded();
        // A fatal assertion here leaves only this helper; the calling test carries on with its
        // next line.
        ASSERT_TRUE(waitForLoads(before + 1));
        ASSERT_TRUE(settled());
    }
    // "ia" on an entry is the backend's claim that the app is installed. Only qzpuppy can carry
    // it, so with false the document names no installed app.
    static std::string entries(bool puppyInstalled) {
        Dictionary puppy{{"friendId", "qzpuppy"}, {"position", "1"}};
        if (puppyInstalled)
            puppy.set("ia", "1");
        return documentWith({{"g", Array{puppy, Dictionary{{"friendId", "qzbunny"}, {"position", "2"}}}}});
    }
};

TEST_F(InstalledAppsTest, TheDeviceIsReportedSignedWhenItDiffersFromTheBackend) {
    // The backend holds the puppy as installed; the device has nothing else: one report.
    fetch(entries(true));
    ASSERT_EQ(reports().size(), 1u);
    // qztuftin is part of the scan although no installed scheme names it; qzpuppy is left out
    // because the device lacks it.
    EXPECT_EQ(reports()[0].body, "ia=qztuftin");
    EXPECT_EQ(reports()[0].sig, "sig ok");
    EXPECT_EQ(reports()[0].status, 200);
    const auto uid = reports()[0].param("uid");
    ASSERT_TRUE(uid);
    // The hash covers the uid, the joined list without its "ia=" prefix and a fixed suffix, in
    // that order. Here the list is just qztuftin.
    EXPECT_EQ(reports()[0].param("sig"), QZURLUtils::sha1StringWithString(*uid + "qztuftin" + "r8vn3jq5yxe"));
    EXPECT_TRUE(reports()[0].param("v")) << "the standard parameters";
    EXPECT_EQ(savedApps(), std::vector<std::string>{"qztuftin"}) << "saved on success";

    // The grid request's body carries the scan.
    platform::Application::shared().addInstalledScheme("qzbunny");
    // This document marks nothing as installed, so the saved set goes back to qztuftin alone and
    // differs from the scan of qztuftin and qzbunny.
    fetch(entries(false));
    EXPECT_EQ(gridRequests(primary).back().body, "ia=qztuftin,qzbunny");
    ASSERT_EQ(reports().size(), 2u) << "the backend's answer lacks it: reported again";
    EXPECT_EQ(reports()[1].body, "ia=qztuftin,qzbunny");
    EXPECT_EQ(reports()[1].sig, "sig ok");
    offers()->updateInstalledAppsWithLocalGridApps();
    ASSERT_TRUE(settled());
    EXPECT_EQ(reports().size(), 2u) << "an equal scan reports nothing";

    // A failed report saves nothing; the next differing scan reports again.
    primary.script(MakerServer::kInstalledAppsRoute, {.status = 500, .body = "down"});
    // qzpuppy is added after qzbunny but comes before it in the report: the order follows the grid
    // positions, 1 and 2, and not the order of installation.
    platform::Application::shared().addInstalledScheme("qzpuppy");
    offers()->updateInstalledAppsWithLocalGridApps();
    ASSERT_TRUE(settled());
    ASSERT_EQ(reports().size(), 3u);
    EXPECT_EQ(reports()[2].body, "ia=qztuftin,qzpuppy,qzbunny") << "in the order the scan found them";
    EXPECT_EQ(savedApps(), (std::vector<std::string>{"qztuftin", "qzbunny"}));
    // The scan has not changed since the failed report, so nothing is sent again, even though the
    // saved file still lacks qzpuppy.
    offers()->updateInstalledAppsWithLocalGridApps();
    ASSERT_TRUE(settled());
    EXPECT_EQ(reports().size(), 3u);
    // This replaces the whole list, so qzbunny is gone and the scan differs once more. The
    // scripted 500 applied to one request; this report succeeds and its set is saved.
    platform::Application::shared().setInstalledSchemes({"http", "https", "mailto", "qzpuppy"});
    offers()->updateInstalledAppsWithLocalGridApps();
    ASSERT_TRUE(settled());
    ASSERT_EQ(reports().size(), 4u);
    EXPECT_EQ(reports()[3].body, "ia=qztuftin,qzpuppy");
    EXPECT_EQ(savedApps(), (std::vector<std::string>{"qztuftin", "qzpuppy"}));
}

TEST_F(InstalledAppsTest, ABackendViewWithoutInstallsResetsTheSavedSet) {
    // qzold is neither in the grid document nor on the device, so it can only come from this file.
    ASSERT_TRUE(platform::PropertyList::writeFile(QZAppsGridInstalls::dataFilePath(),
                                                  platform::Value(Dictionary{{"ias", Array{"qztuftin", "qzold"}}}),
                                                  platform::PropertyList::Format::Xml));
    QZAppsGridInstalls::setSharedInstalls(nullptr);
    EXPECT_EQ(offers()->getInstalledAppsArray(), (std::vector<std::string>{"qztuftin", "qzold"}));
    // No entry carries "ia", so the saved pair shrinks to qztuftin. The scan finds the same single
    // app, which is why no report follows.
    fetch(entries(false));
    EXPECT_EQ(savedApps(), std::vector<std::string>{"qztuftin"}) << "the backend's view, saved";
    EXPECT_TRUE(reports().empty()) << "the device agrees";
    platform::Application::shared().addInstalledScheme("qzbunny");
    fetch(entries(false));
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].body, "ia=qztuftin,qzbunny");
}

TEST_F(InstalledAppsTest, OffersAreKeptLoggedAndCompletedOnce) {
    offers()->addPendingOffer("pack1", "qzbunny", 0.99f);
    // Offers are keyed by app, so pack2 takes the place of pack1 for qzbunny. Both starts are
    // still logged.
    offers()->addPendingOffer("pack2", "qzbunny", 1.5f);
    EXPECT_EQ(offers()->pendingRewards(), (std::map<std::string, std::string>{{"qzbunny", "pack2"}}));
    EXPECT_TRUE(offers()->hasPendingOffers());
    using Event = std::pair<std::string, platform::Value>;
    // The first price is written 0.99f because it was passed as a float, which widens to about
    // 0.99000001 and not to the double 0.99. 1.5 is exact in both types.
    EXPECT_EQ(analyticsEvents("InAppPurchase2for1Started"),
              (std::vector<Event>{
                  {"InAppPurchase2for1Started", Dictionary{{"appId", "qzbunny"}, {"rewardId", "pack1"}, {"price", 0.99f}}},
                  {"InAppPurchase2for1Started", Dictionary{{"appId", "qzbunny"}, {"rewardId", "pack2"}, {"price", 1.5}}}}));
    EXPECT_EQ(offers()->getCompletedOffers(), std::nullopt) << "nil, not empty";
    EXPECT_EQ(offers()->getOffersForPrice(0.99f, grid()->allGridItems()), std::nullopt);
    offers()->removePendingOfferForApp("qzfox");
    EXPECT_TRUE(analyticsEvents("InAppPurchase2for1Completed").empty()) << "no offer, no event";

    // The file is an XML property list, not JSON, and keeps the offer across runs.
    const auto text = platform::FileSystem::readText(QZAppsGridInstalls::dataFilePath()).value_or("");
    EXPECT_TRUE(text.starts_with("<?xml")) << text;
    EXPECT_FALSE(platform::Json::parse(text));
    QZAppsGridInstalls::setSharedInstalls(nullptr);
    EXPECT_EQ(offers()->pendingRewards(), (std::map<std::string, std::string>{{"qzbunny", "pack2"}}));

    // Launch with the app installed: the status credits the pack once.
    auto packs = std::make_shared<TuftinPurchasePacks>();
    // The id has to equal the reward id still pending, pack2, for the credit to find these 7
    // items.
    auto pack = PurchasePack::packWithId("pack2", PurchasePackTypeFreeOffer, 0);
    pack->addItem(kItemToothpaste, 7);
    packs->addPack(pack);
    PurchasePacks::setSharedPurchasePacks(packs);
    auto status = std::make_shared<TuftinCharacterStatus>();
    // Credits are measured from this count, so the test does not depend on what a new status
    // starts with.
    const int start = status->toothpasteCount();
    status->processCompletedAppsGridOffers();
    EXPECT_EQ(status->toothpasteCount(), start) << "not installed yet";
    platform::Application::shared().addInstalledScheme("qzbunny");
    EXPECT_EQ(offers()->getCompletedOffers(), (std::map<std::string, std::string>{{"qzbunny", "pack2"}}));
    status->processCompletedAppsGridOffers();
    // The first call removed the pending offer, so this one adds nothing: the total is start + 7,
    // not start + 14.
    status->processCompletedAppsGridOffers();
    EXPECT_EQ(status->toothpasteCount(), start + 7);
    EXPECT_EQ(analyticsEvents("InAppPurchase2for1Completed"),
              (std::vector<Event>{
                  {"InAppPurchase2for1Completed", Dictionary{{"appId", "qzbunny"}, {"rewardId", "pack2"}}}}));
    EXPECT_FALSE(offers()->hasPendingOffers());
    QZAppsGridInstalls::setSharedInstalls(nullptr);
    EXPECT_FALSE(offers()->hasPendingOffers()) << "saved";
}

TEST_F(InstalledAppsTest, AnUnreadableFileIsSetAsideNotOverwritten) {
    const std::string path = QZAppsGridInstalls::dataFilePath();
    // The text is not a property list, so the load has to fail on it.
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(path, "{\"ias\": [\"json\"]} garbage"));
    QZAppsGridInstalls::setSharedInstalls(nullptr);
    EXPECT_EQ(offers()->getInstalledAppsArray(), std::vector<std::string>{"qztuftin"});
    EXPECT_FALSE(offers()->hasPendingOffers());
    EXPECT_EQ(platform::FileSystem::readText(path + ".bad"), "{\"ias\": [\"json\"]} garbage");
    // Adding an offer writes a new file at the normal path; the copy set aside must keep its
    // bytes.
    offers()->addPendingOffer("p", "qzfox", 0);
    EXPECT_EQ(platform::FileSystem::readText(path + ".bad"), "{\"ias\": [\"json\"]} garbage") << "kept";
    EXPECT_TRUE(platform::FileSystem::exists(path));
}

} // namespace
