/*
 * Launches the app on several device profiles and checks the opening of its analytics session.
 * Each case installs a profile before launch(), since the session key depends on it, then compares
 * the session lines and the launch event with the exact sequence expected. Both reports have to be
 * off before the session starts, and the launch event has to follow the start.
 */
#include "LaunchFixture.h"

#include "marketing/analytics/QZFlurryIds.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/data/Json.h"

#include <sstream>

namespace {

struct SessionCase {
    const char* name;
    platform::DeviceProfile::Kind kind;
    // When false, the profile does not offer the idiom property, and even a tablet gets the
    // phone's key, as the third case shows.
    bool answersIdiom;
    const char* key;
};

void PrintTo(const SessionCase& c, std::ostream* os) {
    *os << c.name;
}

class AnalyticsSessionTest : public LaunchFixture, public ::testing::WithParamInterface<SessionCase> {
protected:
    // The current profile is shared by the whole process; without the reset a case's device would
    // leak into the next test.
    void TearDown() override {
        LaunchFixture::TearDown();
        platform::DeviceProfile::resetCurrent();
    }
};

// The lines of "analytics.jsonl" that are session lines or "AppLaunched".
std::vector<platform::Value> sessionAndLaunchLines() {
    std::vector<platform::Value> found;
    std::istringstream text(
        platform::FileSystem::readText(platform::AnalyticsSimulator::logFilePath()).value_or(""));
    for (std::string line; std::getline(text, line);) {
        auto value = platform::Json::parse(line);
        if (!value || !value->dictionary())
            continue;
        const auto& d = *value->dictionary();
        // Session lines are kept whole, while the launch event is cut down to its name so that its
        // arguments cannot affect the comparison. Other events are dropped.
        if (d.contains("session") || d.get("name") == platform::Value("AppLaunched"))
            found.push_back(d.contains("session") ? *value : platform::Value(d.get("name")));
    }
    return found;
}

TEST_P(AnalyticsSessionTest, TheLaunchSwitchesBothReportsOffThenStartsTheSessionWithTheFamilysKey) {
    platform::DeviceProfile device(GetParam().kind);
    device.setOffers(platform::DeviceProfile::kUserInterfaceIdiom, GetParam().answersIdiom);
    platform::DeviceProfile::setCurrent(device);
    EXPECT_EQ(QZFlurryIds::getFlurryId(), GetParam().key);
    ASSERT_TRUE(launch());
    EXPECT_EQ(sessionAndLaunchLines(),
              (std::vector<platform::Value>{
                  platform::Dictionary{{"session", "reportsOnClose"}, {"enabled", false}},
                  platform::Dictionary{{"session", "reportsOnPause"}, {"enabled", false}},
                  platform::Dictionary{{"session", "start"}, {"key", GetParam().key}},
                  platform::Value("AppLaunched"),
              }));
}

INSTANTIATE_TEST_SUITE_P(
    Devices, AnalyticsSessionTest,
    ::testing::Values(
        SessionCase{"Phone", platform::DeviceProfile::Kind::RetinaPhone4Inch, true, "R8TLD4WPYH2XJE7QAU5B"},
        SessionCase{"Tablet", platform::DeviceProfile::Kind::RetinaPad, true, "E2GWJ7TXLQ5UFA9MHZ4Y"},
        SessionCase{"TabletWithoutIdiomAnswer", platform::DeviceProfile::Kind::Pad, false,
                    "R8TLD4WPYH2XJE7QAU5B"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
