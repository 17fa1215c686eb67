/*
 * Checks what a single news item makes of its dictionary: how it parses numbers, which picture it
 * picks, and what it answers from the installed schemes, the clock and the session count. Items
 * are built from small dictionaries through one helper and asked directly. Much of what shapes the
 * answers is shared by the whole process, so a test sets it before asking, and the fixture puts
 * the device profile and the schemes back. The last test covers the balance of the network
 * activity indicator.
 */
#include "marketing/NetworkActivityIndicator.h"
#include "marketing/news/QZNewsItem.h"
#include "marketing/analytics/QZSessionCounter.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/ui/app/Application.h"

#include <gtest/gtest.h>

#include <limits>

using platform::Dictionary;
using platform::DeviceProfile;

namespace {

class NewsItemTest : public platform::ManualClockTest {
protected:
    // The profile and the schemes live in shared objects that outlast a test; a "qzpuppy" left
    // behind would count as installed in the next one.
    void TearDown() override {
        DeviceProfile::resetCurrent();
        platform::Application::shared().setInstalledSchemes({"http", "https", "mailto"});
        ManualClockTest::TearDown();
    }
    static std::shared_ptr<QZNewsItem> item(Dictionary json) { return QZNewsItem::newsItemWithDictionary(json); }

    platform::testing::TemporaryHome home_;
};

TEST_F(NewsItemTest, TimestampsAreStringsThatSaturate) {
    struct Case {
        platform::Value value;
        std::int64_t expected;
    };
    // The second row has the first row's digits as a number and gets 0: the timestamp is read from
    // a string. Values beyond 64 bits stop at the nearest limit instead of wrapping, and leading
    // spaces are skipped.
    const Case cases[] = {
        {"1700000000123", 1700000000123},
        {1700000000123, 0},
        {"  -42", -42},
        {"99999999999999999999999", std::numeric_limits<std::int64_t>::max()},
        {"-99999999999999999999999", std::numeric_limits<std::int64_t>::min()},
        {"soon", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(item({{"timestamp", c.value}})->newsTimestamp(), c.expected) << c.value.asString();
    // The session is the reverse of the timestamp: here the string gives 0 and the number is
    // taken.
    EXPECT_EQ(item({{"appSession", "5"}})->newsReportingSession(), 0) << "a number, not a string";
    EXPECT_EQ(item({{"appSession", 5}})->newsReportingSession(), 5);
}

TEST_F(NewsItemTest, PicturesFollowTheScreen) {
    const auto both = item({{"imageUrl", "http://h/194/small194.png"}, {"imageBigUrl", "http://h/img/promo194_194.png"}});
    const auto plain = item({{"imageUrl", "http://h/194/promo.png"}});
    // On a retina phone both 194s in the big picture's file name become 388. The rewrite must
    // leave the folders alone, or "/194/promo.png" would turn into a different path.
    DeviceProfile::setCurrent(DeviceProfile(DeviceProfile::Kind::RetinaPhone));
    EXPECT_EQ(both->getImageUrlForNews(), "http://h/img/promo388_388.png") << "the big picture first";
    EXPECT_EQ(plain->getImageUrlForNews(), "http://h/194/promo.png") << "a folder's 194 stays";
    DeviceProfile::setCurrent(DeviceProfile(DeviceProfile::Kind::Phone));
    EXPECT_EQ(both->getImageUrlForNews(), "http://h/img/promo194_194.png");
    EXPECT_EQ(item({})->getImageUrlForNews(), std::nullopt);
}

TEST_F(NewsItemTest, InstalledAgeHtmlAndSessions) {
    auto& application = platform::Application::shared();
    // "q" is registered here, so it is the length of the id that refuses it and not a missing
    // scheme.
    application.addInstalledScheme("q");
    EXPECT_FALSE(item({{"appId", "q"}})->isAppWithNewsAppIdInstalled()) << "one character";
    EXPECT_FALSE(item({{"appId", "qzpuppy"}})->isAppWithNewsAppIdInstalled());
    application.addInstalledScheme("qzpuppy");
    EXPECT_TRUE(item({{"appId", "qzpuppy"}})->isAppWithNewsAppIdInstalled());
    EXPECT_FALSE(item({})->isAppWithNewsAppIdInstalled());

    const double now = 600'000'000;
    clock().setNow(now);
    auto aged = item({});
    EXPECT_FALSE(aged->isOldNews()) << "no received time: never old";
    // The limit lies between these two ages, around 518400 s, which is 6 x 86400 or six days.
    aged->setLocalReceivedTime(now - 518399);
    EXPECT_FALSE(aged->isOldNews());
    aged->setLocalReceivedTime(now - 518401);
    EXPECT_TRUE(aged->isOldNews());
    // The duration is given in milliseconds: 1.5 s x 1000 = "1500".
    aged->setLocalReceivedTime(now - 1.5);
    EXPECT_EQ(aged->getCachedDurationString(), "1500");

    EXPECT_TRUE(item({{"dialogNewsHtmlUrl", ""}})->isHTMLNews());
    EXPECT_TRUE(item({{"fullScreenNewsHtmlUrl", "http://h/p.html"}})->isHTMLNews());
    EXPECT_FALSE(item({{"url", "http://h/p.html"}})->isHTMLNews());

    // The session in which the news came counts as the first: 7 - 5 + 1 = 3, and 7 - 7 + 1 = 1.
    platform::UserDefaults::standard().setInteger("qzer_sct", 7);
    EXPECT_EQ(item({{"appSession", 5}})->getSessionsCountString(), "3");
    EXPECT_EQ(item({{"appSession", 7}})->getSessionsCountString(), "1");
}

TEST_F(NewsItemTest, TheLibrarysActivityIndicatorCountsItsOwnOperations) {
    auto& application = platform::Application::shared();
    NetworkActivityIndicator::init();
    EXPECT_FALSE(application.isNetworkActivityIndicatorVisible());
    NetworkActivityIndicator::on();
    NetworkActivityIndicator::on();
    NetworkActivityIndicator::off();
    EXPECT_TRUE(application.isNetworkActivityIndicatorVisible());
    NetworkActivityIndicator::off();
    EXPECT_FALSE(application.isNetworkActivityIndicatorVisible());
    // One off() too many must not leave a debt, or the next on() would only bring the count back
    // to 0.
    NetworkActivityIndicator::off();
    EXPECT_EQ(NetworkActivityIndicator::count(), 0) << "never below 0";
    NetworkActivityIndicator::on();
    NetworkActivityIndicator::init();
    EXPECT_EQ(NetworkActivityIndicator::count(), 0);
    EXPECT_FALSE(application.isNetworkActivityIndicatorVisible());
}

} // namespace
