/*
 * Checks the simulated device: the fixed properties of each kind, its defaults, and how an
 * installed profile reaches Locale, TimeZone and Calendar. A profile is an ordinary value that can
 * be changed freely; setCurrent() is the step that makes it count for the process. The last test
 * fills a profile from POSIX locale variables through a lookup function, so the real environment
 * is neither read nor changed there.
 */
#include "platform/device/DeviceProfile.h"
#include "platform/device/LocaleEnvironment.h"

#include "platform/foundation/time/Calendar.h"
#include "platform/foundation/time/Locale.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

class DeviceProfileTest : public ::testing::Test {
protected:
    // The current profile is shared by the whole process, so one left installed would change the
    // defaults that the next test expects. This runs even when a test stops early on a fatal
    // check.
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
    // The screen size doesn't grow with the scale: Phone and RetinaPhone are both 320 by 480 and
    // differ only in scale and model name.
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
    // The zone depends on the machine running the test, so it is compared with the system's zone
    // and not with a fixed name.
    EXPECT_EQ(p.timeZoneName(), TimeZone::systemZoneName());
    // A capability counts as offered until it is switched off, even one with an unknown name such
    // as "anything".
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
    // A name that is refused leaves the zone set before it in place.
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
    // The Unix time used below is 13:07:09 UTC on a day in early March. Berlin is then one hour
    // ahead, so the hour must be 14; a calendar still on UTC would give 13.
    EXPECT_EQ(TimeZone::local().name(), "Europe/Berlin");
    // A calendar made now works in the device's zone.
    EXPECT_EQ(Calendar().components(Date::fromUnix(1394024829)).hour, 14);

    // The reset has to undo the Foundation settings as well as the profile, so languages, locale
    // and zone are each read back from Locale and TimeZone.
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

TEST_F(DeviceProfileTest, LanguagesAndLocaleFollowTheDesktopsVariablesInPosixOrder) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        const char* what;
        Env env;
        std::vector<std::string> languages;
        const char* locale;
    };
    // Languages and formats are resolved separately. LANGUAGE affects only the languages; the
    // locale comes from LC_ALL, then LC_TIME, then LANG, and falls back to en_US. In
    // "fr:de_AT:fr_FR" the regions drop off and the second fr is a duplicate, leaving fr and de.
    // Some regions do matter: en_GB stays en-GB, pt_PT stays pt-PT, and zh_TW becomes zh-Hant,
    // while pt_BR becomes plain pt. Encodings and modifiers such as ".UTF-8" and "@euro" are cut
    // off.
    const Case cases[] = {
        {"nothing set", {}, {"en"}, "en_US"},
        {"LANG alone", {{"LANG", "de_DE.UTF-8"}}, {"de"}, "de_DE"},
        {"British English", {{"LANG", "en_GB.UTF-8"}}, {"en-GB"}, "en_GB"},
        {"LANGUAGE lists in order, LANG keeps the formats",
         {{"LANGUAGE", "fr:de_AT:fr_FR"}, {"LANG", "en_US.UTF-8"}},
         {"fr", "de"},
         "en_US"},
        {"LANGUAGE alone", {{"LANGUAGE", "de"}}, {"de"}, "en_US"},
        {"LC_ALL overrides every category",
         {{"LC_ALL", "de_DE@euro"}, {"LC_MESSAGES", "fr_FR"}, {"LC_TIME", "en_US"}, {"LANG", "it_IT"}},
         {"de"},
         "de_DE"},
        {"LC_MESSAGES for texts, LC_TIME for formats",
         {{"LC_MESSAGES", "fr_FR.UTF-8"}, {"LC_TIME", "en_GB.UTF-8"}, {"LANG", "it_IT.UTF-8"}},
         {"fr"},
         "en_GB"},
        {"empty counts as unset", {{"LC_ALL", ""}, {"LANGUAGE", ""}, {"LANG", "de_DE"}}, {"de"}, "de_DE"},
        {"LANGUAGE is ignored in the C locale", {{"LANGUAGE", "de"}, {"LC_ALL", "C"}}, {"en"}, "en_US"},
        {"C.UTF-8 keeps LANGUAGE", {{"LANGUAGE", "de"}, {"LANG", "C.UTF-8"}}, {"de"}, "en_US"},
        {"POSIX", {{"LANG", "POSIX"}}, {"en"}, "en_US"},
        {"Chinese by region", {{"LANGUAGE", "zh_TW:zh_CN:pt_PT:pt_BR"}}, {"zh-Hant", "zh-Hans", "pt-PT", "pt"}, "en_US"},
        {"names that are not locales are skipped",
         {{"LANGUAGE", "../../etc:x:de/../..:toolong_XX:es_1234:nl_NL"}, {"LC_TIME", "../x"}},
         {"nl"},
         "en_US"},
        {"a language the bundle may lack stays listed", {{"LANG", "tlh_QO.UTF-8"}}, {"tlh"}, "tlh_QO"},
        {"region of digits", {{"LANG", "es_419.UTF-8"}}, {"es"}, "es_419"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A kind other than the default, so the last check in the loop can tell that apply() left
        // it alone.
        DeviceProfile p(DeviceProfile::Kind::RetinaPad);
        // An unset variable gives nullopt and one set to nothing gives an empty string. The "empty
        // counts as unset" row needs both forms to reach apply().
        LocaleEnvironment::apply(p, [&c](const char* name) -> std::optional<std::string> {
            const auto found = c.env.find(name);
            return found == c.env.end() ? std::nullopt : std::optional<std::string>(found->second);
        });
        EXPECT_EQ(p.preferredLanguages(), c.languages);
        EXPECT_EQ(p.localeIdentifier(), c.locale);
        EXPECT_EQ(p.kind(), DeviceProfile::Kind::RetinaPad);
    }
}
