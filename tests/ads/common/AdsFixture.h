/*
 * Gives each ad test a start of its own by putting simulators behind the shared services and
 * clearing global state afterwards. The simulators are members, so a test steers and reads the
 * very objects the app code reaches through the services. SetUp runs the UI base first and then
 * adds home, bundle and services; TearDown clears the app's state first and ends with the base. A
 * derived fixture keeps this nesting: it calls SetUp here before its own steps and TearDown after
 * them.
 */
#pragma once

// The ad tests' fixture: a key window on the chosen device, the manual clock, a temporary home,
// the generated bundle, a network the test switches (Wi-Fi by default), recorded analytics,
// opened addresses, text messages and conversion reports, and the ads', shell's and marketing
// library's shared state put back afterwards.

#include "ads/AdsGlobals.h"
#include "marketing/grid/AppsGridOffers.h"
#include "marketing/MarketingState.h"
#include "marketing/analytics/QZAnalitics.h"
#include "shell/net/NetworkStateTesting.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellState.h"

#include "platform/ads/ConversionTrackerSimulator.h"
#include "platform/analytics/AnalyticsSimulator.h"
#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/Services.h"
#include "platform/messageui/MessageComposerSimulator.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/app/UrlOpener.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace ads_test {

class AdsFixture : public platform::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        platform::Log::setWritesToStandardError(false);
        // From here on the file helpers below work in a temporary directory. It must exist before
        // a test writes a grid, an installs file or reads the log.
        home_.emplace();
        platform::Bundle::setMainPath(TUFTIN_TEST_BUNDLE_DIR);
        platform::Services::install<platform::ReachabilityBackend>(reach);
        platform::Services::install<platform::AnalyticsService>(analytics);
        platform::Services::install<platform::UrlOpener>(opener);
        platform::Services::install<platform::MessageComposerBackend>(sms);
        platform::Services::install<platform::ConversionTracker>(tracker);
    }
    void TearDown() override {
        // The app's own globals are reset while the services and the temporary home are still in
        // place; those two go only afterwards, and the core state and the UI base last.
        AdsGlobals::resetForTesting();
        resetShellNetworkStateForTesting();
        resetMarketingStateForTesting();
        QZAnalitics::resetForTesting();
        ShellGlobals::resetForTesting();
        resetShellStateForTesting();
        // Removes the registrations only. The members keep the simulators alive until the fixture
        // object itself is destroyed.
        platform::Services::reset();
        home_.reset();
        platform::Bundle::resetMain();
        platform::resetCoreStateForTesting();
        UiTest::TearDown();
    }

    // Changes the device for the whole process. Call it before making the views or adapters whose
    // sizes depend on it, as with the 728 by 90 banner on a Pad.
    static void useDevice(platform::DeviceProfile::Kind kind) {
        platform::DeviceProfile::setCurrent(platform::DeviceProfile(kind));
    }

    // The maker's apps found installed, as the installs file holds them (before its first read).
    static void writeInstalledApps(const std::vector<std::string>& apps) {
        // The ids go into a property list under the key "ias". The file is written whole, so a
        // second call replaces the first list.
        platform::Array ids(apps.begin(), apps.end());
        platform::PropertyList::writeFile(AppsGridOffers::dataFilePath(),
                                          platform::Value(platform::Dictionary{{"ias", ids}}),
                                          platform::PropertyList::Format::Xml);
    }

    // The analytics events of the run's log file, as (name, arguments).
    static std::vector<std::pair<std::string, platform::Value>> loggedEvents() {
        std::vector<std::pair<std::string, platform::Value>> events;
        // A log that does not exist yet reads as empty text and gives an empty list, so a test can
        // also check that nothing was logged.
        auto text = platform::FileSystem::readText(platform::AnalyticsSimulator::logFilePath());
        std::istringstream lines(text.value_or(""));
        // The log holds one JSON object per line. A line that does not parse is skipped, and the
        // others keep their order.
        for (std::string line; std::getline(lines, line);)
            if (auto event = platform::Json::parse(line))
                events.emplace_back((*event)["name"].asString(), (*event)["args"]);
        return events;
    }

    // Starts on Wi-Fi, which the banner's parallel first pass needs. A test switches it with
    // setStatus before the step that should notice.
    std::shared_ptr<platform::FakeReachabilityBackend> reach =
        std::make_shared<platform::FakeReachabilityBackend>(platform::NetworkStatus::Wifi);
    std::shared_ptr<platform::AnalyticsSimulator> analytics =
        std::make_shared<platform::AnalyticsSimulator>();
    std::shared_ptr<platform::RecordingUrlOpener> opener = std::make_shared<platform::RecordingUrlOpener>();
    std::shared_ptr<platform::MessageComposerSimulator> sms =
        std::make_shared<platform::MessageComposerSimulator>();
    std::shared_ptr<platform::ConversionTrackerSimulator> tracker =
        std::make_shared<platform::ConversionTrackerSimulator>();

private:
    // Optional so that the directory lives from SetUp to TearDown, not as long as the fixture
    // object.
    std::optional<platform::testing::TemporaryHome> home_;
};

} // namespace ads_test
