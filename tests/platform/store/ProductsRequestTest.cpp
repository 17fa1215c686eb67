/*
 * Asks the simulated store for product details and checks the answer, its timing and the price
 * text. The fixture's helper starts a request with a recording delegate, and the test then runs
 * the loop to let the store answer. Known ids come back as products and the rest as invalid
 * identifiers in the same response. The last test needs no store: it formats prices through the
 * locale each product carries.
 */
#include "StoreSimulatorFixture.h"

#include "platform/foundation/time/NumberFormatter.h"
#include "platform/store/StoreErrors.h"

namespace {

using namespace platform;

// Counts a response and a failure alike in answers, so zero means that nothing at all arrived. The
// finish notice is counted apart, because a failed request does not send one.
class RecordingDelegate : public ProductsRequestDelegate {
public:
    void productsRequestDidReceiveResponse(ProductsRequest&, const ProductsResponse& r) override {
        response = r;
        ++answers;
    }
    void requestDidFailWithError(ProductsRequest&, const Error& e) override {
        error = e;
        ++answers;
    }
    void requestDidFinish(ProductsRequest&) override { ++finishes; }

    std::optional<ProductsResponse> response;
    std::optional<Error> error;
    int answers = 0;
    int finishes = 0;
};

class ProductsRequestTest : public StoreSimulatorFixture {
protected:
    // Returns the delegate and leaves the request in lastRequest, where a test can cancel or drop
    // it. Each call replaces the request kept there, but delegates from earlier calls stay usable.
    std::shared_ptr<RecordingDelegate> request(std::set<std::string> ids) {
        auto delegate = std::make_shared<RecordingDelegate>();
        auto r = ProductsRequest::create(std::move(ids));
        r->setDelegate(delegate);
        r->start();
        lastRequest = r;
        return delegate;
    }
    std::shared_ptr<ProductsRequest> lastRequest;
};

TEST_F(ProductsRequestTest, AnswersValidProductsAndInvalidIdsOnTheNextTurn) {
    auto delegate = request({kSmall, "com.example.unknown"});
    lastRequest.reset(); // the store keeps a started request alive
    EXPECT_EQ(delegate->answers, 0) << "never inline";
    runUntilIdle();
    ASSERT_TRUE(delegate->response);
    ASSERT_EQ(delegate->response->products.size(), 1u);
    const auto& product = *delegate->response->products.front();
    EXPECT_EQ(product.productIdentifier(), kSmall);
    EXPECT_DOUBLE_EQ(product.price(), 0.99);
    EXPECT_EQ(product.priceLocale().identifier(), "en_US");
    EXPECT_EQ(delegate->response->invalidProductIdentifiers, std::vector<std::string>{"com.example.unknown"});
    EXPECT_EQ(delegate->finishes, 1);
    // The store logs the whole set that was asked for, the unknown id included.
    EXPECT_EQ(store_->productsRequests(), (std::vector<std::set<std::string>>{{kSmall, "com.example.unknown"}}));
}

TEST_F(ProductsRequestTest, DelayFailureAndCancel) {
    store_->setProductsRequestDelay(2);
    auto delegate = request({kSmall});
    runFor(1.999);
    EXPECT_EQ(delegate->answers, 0);
    // 1.999 and 0.001 seconds add up to the delay of 2, so the answer is due exactly now.
    runFor(0.001);
    EXPECT_EQ(delegate->answers, 1);

    store_->setProductsRequestDelay(0);
    store_->setProductsRequestFailure(Error::make(kStoreErrorDomain, 0, "offline"));
    auto failed = request({kSmall});
    runUntilIdle();
    ASSERT_TRUE(failed->error);
    EXPECT_EQ(failed->error->localizedDescription(), "offline");
    EXPECT_FALSE(failed->response);
    EXPECT_EQ(failed->finishes, 0);

    // The scripted failure holds until it is cleared. Clearing it first means the request below
    // would get a normal response if the cancel did not stop it.
    store_->setProductsRequestFailure(std::nullopt);
    auto cancelled = request({kSmall});
    lastRequest->cancel();
    runUntilIdle();
    EXPECT_EQ(cancelled->answers, 0);
}

TEST_F(ProductsRequestTest, CatalogueCanBeChangedByTests) {
    store_->setProduct({"com.example.yen", 120, "ja_JP", true, "Yen"});
    // A removed product is treated like one that never existed: its id moves to the invalid list.
    store_->removeProduct(kSmall);
    auto delegate = request({kSmall, "com.example.yen"});
    runUntilIdle();
    ASSERT_EQ(delegate->response->products.size(), 1u);
    EXPECT_EQ(delegate->response->products.front()->priceLocale().identifier(), "ja_JP");
    EXPECT_EQ(delegate->response->invalidProductIdentifiers, std::vector<std::string>{kSmall});
}

// Prices are shown in the product's own price locale, whatever the device's locale is.
TEST(StorePriceTest, CurrencyTextFollowsThePriceLocale) {
    struct Case {
        const char* locale;
        double price;
        const char* text;
    };
    // The pound and yen texts are split into two literals because a hex escape takes in every hex
    // digit that follows, and would swallow the first digit of the price. The yen row has no
    // decimals, and the last row checks digit grouping.
    const Case cases[] = {
        {"en_US", 0.99, "$0.99"}, {"en_GB", 0.79, "\xC2\xA3" "0.79"}, {"de_DE", 0.99, "0,99 \xE2\x82\xAC"},
        {"ja_JP", 120, "\xC2\xA5" "120"}, {"fr_FR", 4.99, "4,99 \xE2\x82\xAC"}, {"en_US", 1234.5, "$1,234.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        StoreProduct product("p", "P", c.price, Locale(c.locale));
        NumberFormatter formatter(NumberFormatter::Style::Currency, product.priceLocale());
        EXPECT_EQ(formatter.stringFromNumber(product.price()), c.text);
    }
}

} // namespace
