// The launch event "AppLaunched": how the app was opened, child mode while the upgrade is active,
// and no event for the social network's sign-on reply.

#include "LaunchFixture.h"

#include "marketing/RiduZoviRido.h"
#include "scene/controller/VessioViewController.h"
#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "store/Settings.h"
#include "store/upgrade/UpgradePacket.h"

#include "platform/ui/app/LocalNotification.h"

namespace {

// The child mode setting and the upgrade are separate: childModeOnly turns the setting on without
// the upgrade, while the last two values have the upgrade with the setting off or on.
enum class Upgrade { none, childModeOnly, childModeOff, childModeOn };

struct Case {
    const char* name;
    std::optional<platform::Dictionary> payload;
    // The number on the app's icon before the launch. It is set apart from any "badge" inside the
    // payload, and it is this number that decides whether the launch counts as opened by a
    // notification.
    std::int64_t badge;
    std::optional<std::string> url;
    Upgrade upgrade;
    // Nothing: no event at all.
    std::optional<platform::Dictionary> event;
    // GoogleTest finds this by its name and prints the case's name instead of the raw bytes of the
    // struct.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

platform::Dictionary dict(std::initializer_list<std::pair<const char*, platform::Value>> entries) {
    platform::Dictionary d;
    for (const auto& [key, value] : entries)
        d.set(key, value);
    return d;
}

const platform::Dictionary kPayloadWithBadge = dict({{"aps", dict({{"alert", "Hi"}, {"badge", 1}})}});
const platform::Dictionary kPayloadWithoutBadge = dict({{"aps", dict({{"alert", "Hi"}})}});
const char* const kInfoUrl = "qztuftin://info/web";
// Arrives as a launch URL like the info address, but must be taken as a sign-on reply and not as a
// start from the grid.
const char* const kSignOnReply = "fb1234567://authorize/#access_token=abc";

class AppLaunchedTest : public LaunchFixture, public ::testing::WithParamInterface<Case> {
protected:
    // Must run before the launch, which reads both the setting and the saved record.
    void setUpgrade(Upgrade upgrade) {
        if (upgrade == Upgrade::none)
            return;
        // True for childModeOnly as well as for childModeOn.
        QZSettingsController::settingChildMode()->setValue(upgrade != Upgrade::childModeOff);
        if (upgrade == Upgrade::childModeOnly)
            return;
        // A record saved by an earlier run holds the no-ads upgrade.
        auto earlier = TuftinAppDelegate::create();
        earlier->setSettings(std::make_shared<Settings>());
        earlier->settings()->addUpgradePacket(
            std::make_shared<UpgradePacket>(UpgradePacket::getUpgradeIdentifier(), std::nullopt));
        // Marks this delegate as launched before it saves. A delegate that never launched leaves
        // no settings file behind, as DeferredLaunchTest checks.
        earlier->setDidLaunchTheAppAfterExtract(true);
        earlier->saveSettings();
    }
};

TEST_P(AppLaunchedTest, TellsHowTheAppWasOpened) {
    const Case& c = GetParam();
    setUpgrade(c.upgrade);
    // Holds only the keys the case asks for, so "NoOptions" launches with an empty dictionary.
    platform::Dictionary options;
    if (c.payload)
        options.set(platform::kApplicationLaunchOptionsRemoteNotificationKey, *c.payload);
    if (c.url)
        options.set(platform::kApplicationLaunchOptionsURLKey, platform::UrlString{*c.url});
    // Has to be set before the launch, which reads the number and then clears it to 0.
    platform::Application::shared().setApplicationIconBadgeNumber(c.badge);

    EXPECT_TRUE(launch(options));

    const auto events = appLaunchedEvents();
    if (c.event) {
        ASSERT_EQ(events.size(), 1u);
        // Compares the whole dictionary, so an unexpected "childMode" entry fails the case just as
        // a missing one does.
        EXPECT_EQ(events.front(), *c.event);
    } else {
        EXPECT_TRUE(events.empty());
        EXPECT_TRUE(delegate()->isSingleSignOnStart());
    }
    // A payload always reaches the marketing library, whatever the badge says.
    EXPECT_EQ(RiduZoviRido::sharedRiduZoviRido()->pushNotificationPayload(), c.payload);
    // Follows the icon's number and not the payload: "PushWithoutBadge" has a payload but the
    // number 0, so it counts as a start from the home screen.
    EXPECT_EQ(delegate()->didReceivePushNotification(), c.badge != 0);
    EXPECT_EQ(platform::Application::shared().applicationIconBadgeNumber(), 0);
    // The address waits for the scene.
    EXPECT_EQ(delegate()->startUrl(), c.url);
    auto scene = std::dynamic_pointer_cast<VessioViewController>(delegate()->appViewController());
    ASSERT_TRUE(scene);
    // True for every launch with a URL, also when a notification wins in the event, as in
    // "PushWinsOverUrl", or when there is no event at all.
    EXPECT_EQ(scene->didStartViaOpenURL(), c.url.has_value());
}

// The notification comes first, then the URL, then the home screen. "PushWithoutBadgeAndUrl" falls
// through to "grid" because its number is 0, while the number 3 in "PushWinsOverUrl" beats the
// same URL. "childMode" appears only with the upgrade, so "ChildModeWithoutUpgrade" expects none
// although the setting is on. The case names become part of the test names, so they must be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Launches, AppLaunchedTest,
    ::testing::Values(
        Case{"NoOptions", std::nullopt, 0, std::nullopt, Upgrade::none, dict({{"launchedVia", "homescreen"}})},
        Case{"PushWithBadge", kPayloadWithBadge, 1, std::nullopt, Upgrade::none,
             dict({{"launchedVia", "notification"}})},
        Case{"PushWithoutBadge", kPayloadWithoutBadge, 0, std::nullopt, Upgrade::none,
             dict({{"launchedVia", "homescreen"}})},
        Case{"PushWithoutBadgeAndUrl", kPayloadWithoutBadge, 0, kInfoUrl, Upgrade::none,
             dict({{"launchedVia", "grid"}})},
        Case{"PushWinsOverUrl", kPayloadWithBadge, 3, kInfoUrl, Upgrade::none,
             dict({{"launchedVia", "notification"}})},
        Case{"Url", std::nullopt, 0, kInfoUrl, Upgrade::none, dict({{"launchedVia", "grid"}})},
        Case{"SignOnReply", std::nullopt, 0, kSignOnReply, Upgrade::none, std::nullopt},
        Case{"ChildModeWithoutUpgrade", std::nullopt, 0, std::nullopt, Upgrade::childModeOnly,
             dict({{"launchedVia", "homescreen"}})},
        Case{"UpgradeChildModeOff", std::nullopt, 0, std::nullopt, Upgrade::childModeOff,
             dict({{"launchedVia", "homescreen"}, {"childMode", "off"}})},
        Case{"UpgradeChildModeOn", std::nullopt, 0, kInfoUrl, Upgrade::childModeOn,
             dict({{"launchedVia", "grid"}, {"childMode", "on"}})}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
