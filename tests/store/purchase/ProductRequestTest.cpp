/*
 * Drives the purchase manager's product requests against the store simulator and the manual clock.
 * Answers arrive as notifications, which the fixture collects in notices with their times.
 * Failures the manager finds itself, no ids or no network, come 10 ms later without the store
 * being asked; the store's own answers are passed on as they arrive.
 */
#include "PurchaseFixture.h"

#include "platform/store/StoreErrors.h"

namespace {

class ProductRequestTest : public PurchaseFixture {};

TEST_F(ProductRequestTest, NoProductIdsFailsTenMillisecondsLater) {
    manager_->requestProductData(); // no grid: no store pack has items
    // Stops 1 ms short, so that the next step of 1 ms pins the delay at 10 ms.
    runFor(0.009);
    EXPECT_TRUE(notices.empty());
    runFor(0.001);
    ASSERT_EQ(noticeNames(), std::vector<std::string>{kQZPurchaseProductDataFailedNotification});
    EXPECT_EQ(notices[0].error->domain, "QZ_PURCHASE_MANAGER_ERROR_DOMAIN");
    EXPECT_EQ(notices[0].error->code, -20130705);
    EXPECT_TRUE(store_->productsRequests().empty());
}

TEST_F(ProductRequestTest, OfflineFailsWithItsOwnCodeEvenWithIds) {
    loadGrid({{kSmall, 10}});
    reach_->setStatus(platform::NetworkStatus::None);
    manager_->requestProductData();
    runFor(0.01);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].error->code, -20130710);
    EXPECT_TRUE(store_->productsRequests().empty());
}

TEST_F(ProductRequestTest, StoreFailureArrivesAtOnce) {
    loadGrid({{kSmall, 10}});
    store_->setProductsRequestFailure(platform::Error::make(platform::kStoreErrorDomain, 0, "no store"));
    manager_->requestProductData();
    runUntilIdle();
    ASSERT_EQ(notices.size(), 1u);
    // Times count from the last relaunch(), so 0 means the clock had not moved.
    EXPECT_EQ(notices[0].time, 0);
    EXPECT_EQ(notices[0].error->localizedDescription(), "no store");
    EXPECT_FALSE(manager_->requestProductDataInProgress());
    EXPECT_FALSE(manager_->availableProducts());
}

TEST_F(ProductRequestTest, SecondRequestWhileOneRunsHearsTheFirstAnswer) {
    loadGrid({{kSmall, 10}, {kMedium, 25}});
    store_->setProductsRequestDelay(1);
    manager_->requestProductData();
    manager_->requestProductDataForIdentifiers({kMedium});
    EXPECT_TRUE(manager_->requestProductDataInProgress());
    runFor(1);
    // The store saw one request, with both ids; the later one for kMedium alone was never sent,
    // and a single notice serves both.
    EXPECT_EQ(store_->productsRequests(), (std::vector<std::set<std::string>>{{kSmall, kMedium}}));
    EXPECT_EQ(noticeNames(), std::vector<std::string>{kQZPurchaseProductDataDoneNotification});
    EXPECT_EQ(manager_->availableProducts()->size(), 2u);
}

TEST_F(ProductRequestTest, InvalidIdIsLeftOutAndItsPackHasNoPrice) {
    loadGrid({{kSmall, 10}, {kMedium, 25}});
    store_->removeProduct(kMedium);
    requestProducts();
    EXPECT_EQ(manager_->availableProducts()->count(kMedium), 0u);
    // The grid lists this pack at 0.99 too, but the price string needs a product from the store.
    EXPECT_EQ(manager_->getPriceStringForPack(pack(kMedium)), std::nullopt);
    EXPECT_FALSE(manager_->canPurchaseProductForPack(pack(kMedium)));
    EXPECT_EQ(manager_->getPriceStringForPack(pack(kSmall)), "$0.99");
    EXPECT_TRUE(manager_->canPurchaseProductForPack(pack(kSmall)));
    EXPECT_EQ(manager_->getPriceStringForProduct(nullptr), std::nullopt);
}

TEST_F(ProductRequestTest, PricesReadInTheProductsLocale) {
    struct Case {
        const char* locale;
        double price;
        const char* text;
    };
    // The yen literal is split because a hex escape would take the digits of 120 as its own.
    const Case cases[] = {{"en_US", 0.99, "$0.99"}, {"de_DE", 0.99, "0,99 \xE2\x82\xAC"}, {"ja_JP", 120, "\xC2\xA5" "120"}};
    loadGrid({{kSmall, 10}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Replaces the same product on each pass, so a price kept from the previous answer would
        // fail.
        store_->setProduct({kSmall, c.price, c.locale, true, "Small"});
        requestProducts();
        EXPECT_EQ(manager_->getPriceStringForPack(pack(kSmall)), c.text);
    }
}

} // namespace
