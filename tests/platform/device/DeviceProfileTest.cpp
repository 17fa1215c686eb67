#include "platform/device/DeviceProfile.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Locale.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class DeviceProfileTest : public ::testing::Test {
protected:
    void TearDown() override { DeviceProfile::resetCurrent(); }
};

} // namespace

TEST_F(DeviceProfileTest, KindsTable) {
    using K = DeviceProfile::Kind;
    using I = DeviceProfile::Idiom;
    struct Case {
        K kind;
        I idiom;
        double width, height, scale;
        const char* model;
    };
    const Case cases[] = {
        {K::Phone, I::Phone, 320, 480, 1, "phone"},
        {K::RetinaPhone, I::Phone, 320, 480, 2, "phone-retina"},
        {K::RetinaPhone4Inch, I::Phone, 320, 568, 2, "phone-retina-4in"},
        {K::Pad, I::Pad, 768, 1024, 1, "pad"},
        {K::RetinaPad, I::Pad, 768, 1024, 2, "pad-retina"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        DeviceProfile p(c.kind);
        EXPECT_EQ(p.userInterfaceIdiom(), c.idiom);
        EXPECT_EQ(p.screenSize(), (DeviceProfile::ScreenSize{c.width, c.height}));
        EXPECT_EQ(p.scale(), c.scale);
        EXPECT_EQ(p.modelIdentifier(), c.model);
    }
}

TEST_F(DeviceProfileTest, Defaults) {
    DeviceProfile p = DeviceProfile::current();
    EXPECT_EQ(p.kind(), DeviceProfile::Kind::RetinaPhone4Inch);
    EXPECT_EQ(p.systemVersion(), "7.0");
    EXPECT_EQ(p.preferredLanguages(), std::vector<std::string>{"en"});
    EXPECT_EQ(p.localeIdentifier(), "en_US");
    EXPECT_EQ(p.timeZoneName(), TimeZone::systemZoneName());
    for (const char* capability :
         {DeviceProfile::kVendorIdentifier, DeviceProfile::kAdvertisingIdentifier,
          DeviceProfile::kExcludedFromBackupKey, DeviceProfile::kH264Encoding,
          DeviceProfile::kRecordPermission, DeviceProfile::kSocialFramework, "anything"})
        EXPECT_TRUE(p.offers(capability)) << capability;
}

TEST_F(DeviceProfileTest, SetCurrentReachesFoundationAndResetRestores) {
    DeviceProfile pad(DeviceProfile::Kind::RetinaPad);
    pad.setSystemVersion("6.1");
    pad.setPreferredLanguages({"de", "en"});
    pad.setLocaleIdentifier("de_DE");
    EXPECT_TRUE(pad.setTimeZoneName("Europe/Berlin"));
    EXPECT_FALSE(pad.setTimeZoneName("Nowhere/Land"));
    EXPECT_EQ(pad.timeZoneName(), "Europe/Berlin");
    pad.setOffers(DeviceProfile::kAdvertisingIdentifier, false);
    // Changing a copy changes nothing until it is installed.
    EXPECT_EQ(DeviceProfile::current().kind(), DeviceProfile::Kind::RetinaPhone4Inch);
    DeviceProfile::setCurrent(pad);

    DeviceProfile now = DeviceProfile::current();
    EXPECT_EQ(now.kind(), DeviceProfile::Kind::RetinaPad);
    EXPECT_EQ(now.systemVersion(), "6.1");
    EXPECT_FALSE(now.offers(DeviceProfile::kAdvertisingIdentifier));
    EXPECT_TRUE(now.offers(DeviceProfile::kVendorIdentifier));
    EXPECT_EQ(Locale::preferredLanguages(), (std::vector<std::string>{"de", "en"}));
    EXPECT_EQ(Locale::current().identifier(), "de_DE");
    EXPECT_EQ(TimeZone::local().name(), "Europe/Berlin");
    // A calendar made now works in the device's zone.
    EXPECT_EQ(Calendar().components(Date::fromUnix(1394024829)).hour, 14);

    DeviceProfile::resetCurrent();
    EXPECT_EQ(DeviceProfile::current().kind(), DeviceProfile::Kind::RetinaPhone4Inch);
    EXPECT_EQ(Locale::preferredLanguages(), std::vector<std::string>{"en"});
    EXPECT_EQ(Locale::current().identifier(), "en_US");
    EXPECT_EQ(TimeZone::local().name(), DeviceProfile::current().timeZoneName());
}

TEST_F(DeviceProfileTest, EmptyLanguageListMeansEnglish) {
    DeviceProfile p;
    p.setPreferredLanguages({});
    EXPECT_EQ(p.preferredLanguages(), std::vector<std::string>{"en"});
}
