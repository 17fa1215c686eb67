/*
 * Runs the app's whole launch inside a test process and undoes it afterwards. SetUp puts the
 * services, paths and hooks in place, the test then writes the documents, defaults or settings the
 * launch should find, and launch() builds the delegate on first use and runs it. Whatever the
 * launch is to see must therefore be there before launch() is called. Results are read from the
 * delegate, the simulators, the documents folder and the two recorders, silenced_ and
 * terminations_.
 */
#pragma once

// The application delegate on the manual clock with a key window, a temporary home, a small bundle
// whose version is "1.4", and the analytics and store simulators; the launch's silencing of the
// standard streams and platform::terminate() are recorded instead of done. Every subsystem's
// process-wide state is put back afterwards.

#include "shell/QZUINavigationController.h"
#include "shell/ShellGlobals.h"
#include "app/AppState.h"
#include "app/TuftinAppDelegate.h"

#include "ads/AdsGlobals.h"
#include "marketing/MarketingState.h"
#include "marketing/analytics/QZAnalitics.h"
#include "minigames/MinigamesGlobals.h"
#include "scene/SceneGlobals.h"
#include "sharing/recording/AnimRecording.h"
#include "sharing/SharingGlobals.h"
#include "store/StoreGlobals.h"

#include "platform/net/FakeReachabilityBackend.h"
#include "platform/analytics/AnalyticsSimulator.h"
#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/core/Terminate.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/security/Keychain.h"
#include "platform/store/StoreSimulator.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class LaunchFixture : public platform::UiTest {
protected:
    // Goes into the test bundle's Info.plist and is what bversion.txt must hold after a launch.
    // The rows in LaunchFilesTest.cpp spell out "1.4" and "1.3" themselves, so they have to change
    // along with it.
    static constexpr const char* kBundleVersion = "1.4";

    void SetUp() override {
        UiTest::SetUp();
        platform::Log::setWritesToStandardError(false);
        // Being optional, the temporary home begins here and ends at a chosen point of TearDown
        // instead of living as long as the fixture object.
        home_.emplace();
        platform::Keychain::setDirectory(scratch_.file("keychain"));
        // The seconds count from 2001-01-01, not from 1970: 415706400 is 4811 days and 10 hours.
        clock().setNow(415706400); // 2014-03-05 10:00:00 UTC
        platform::Dictionary info;
        info.set("CFBundleIdentifier", "com.example.tuftin");
        info.set("CFBundleVersion", kBundleVersion);
        const std::string bundle = scratch_.file("bundle");
        // A failed ASSERT here leaves SetUp at once. The test body is then skipped but TearDown
        // still runs, so the resets there have to cope with a setup that stopped halfway.
        ASSERT_TRUE(platform::FileSystem::createDirectories(bundle));
        ASSERT_TRUE(platform::PropertyList::writeFile(bundle + "/Info.plist", platform::Value(info),
                                                    platform::PropertyList::Format::Xml));
        platform::Bundle::setMainPath(bundle);
        // The fixture keeps its own pointers to both simulators, so that tests can read the logged
        // events or change the answer about payments after the services are installed.
        analytics_ = std::make_shared<platform::AnalyticsSimulator>();
        platform::Services::install<platform::AnalyticsService>(analytics_);
        store_ = std::make_shared<platform::StoreSimulator>();
        platform::Services::install<platform::StoreService>(store_);
        // Offline, so that the grid sequence posts during the launch instead of fetching.
        platform::Services::install<platform::ReachabilityBackend>(
            std::make_shared<platform::FakeReachabilityBackend>(platform::NetworkStatus::None));
        platform::Application::shared().setStandardStreamsSilencer([this] { ++silenced_; });
        // The hook notes the exit code and returns; the caller of platform::terminate() then sees
        // a TerminateCalled exception, which lets a test go on after a stop.
        platform::setTerminateHook([this](int code) { terminations_.push_back(code); });
    }
    void TearDown() override {
        // The fixture lets go of the delegate first, while the services and globals it was
        // launched with are still in place.
        delegate_.reset();
        // The hook captures this fixture, so it must be gone before the fixture is destroyed.
        platform::resetTerminateHook();
        resetAppStateForTesting();
        ShellGlobals::resetForTesting();
        StoreGlobals::resetForTesting();
        MinigamesGlobals::resetForTesting();
        AdsGlobals::resetForTesting();
        SharingGlobals::resetForTesting();
        SceneGlobals::resetForTesting();
        AnimRecording::resetForTesting();
        resetMarketingStateForTesting();
        QZAnalitics::resetForTesting();
        platform::Services::reset();
        platform::Bundle::resetMain();
        platform::Keychain::resetForTesting();
        // The temporary home ends after the subsystem resets above, so those still run with it in
        // place. The base class, set up first, is torn down last.
        home_.reset();
        platform::resetCoreStateForTesting();
        UiTest::TearDown();
    }

    // The delegate installed on the application with the test's window, before any launch.
    const std::shared_ptr<TuftinAppDelegate>& delegate() {
        // Built on the first call and then reused, so a test that changes the delegate before
        // launch() launches that same object. The window is set before the delegate is installed.
        if (!delegate_) {
            delegate_ = TuftinAppDelegate::create();
            delegate_->setWindow(window());
            TuftinAppDelegate::install(delegate_);
        }
        return delegate_;
    }
    // Nothing here guards against a second call: it would run the launch again on the same
    // delegate.
    bool launch(const platform::Dictionary& options = {}) {
        return delegate()->launchTheApp(platform::Application::shared(), options);
    }

    // The window shows the navigation controller of the main scene.
    bool showsMainScene() {
        // False when there is no navigation controller yet. The cast brings both pointers to the
        // same type, so the comparison is about the object itself.
        const auto nav = delegate()->navController();
        return nav && window()->rootViewController() == std::static_pointer_cast<platform::ViewController>(nav);
    }
    // The arguments of every "AppLaunched" event logged so far.
    std::vector<platform::Dictionary> appLaunchedEvents() const {
        std::vector<platform::Dictionary> found;
        for (const auto& event : analytics_->events())
            if (event.name == "AppLaunched")
                found.push_back(event.parameters);
        return found;
    }

    static std::string documents(const std::string& name) { return platform::Sandbox::documentsPath() + "/" + name; }
    // An ASSERT leaves just this helper, which is why it returns void. The calling test carries on
    // with the failure recorded.
    static void writeDocument(const std::string& name, const std::string& text) {
        ASSERT_TRUE(platform::FileSystem::createDirectories(platform::Sandbox::documentsPath()));
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(documents(name), text));
    }
    // Empty when the file can't be read, so comparing with a string also catches a missing file.
    static std::optional<std::string> readDocument(const std::string& name) {
        return platform::FileSystem::readText(documents(name));
    }

    // Members are destroyed in reverse order, so the folder that holds the bundle and the keychain
    // outlives the members declared below it.
    platform::testing::ScratchFolder scratch_;
    std::optional<platform::testing::TemporaryHome> home_;
    std::shared_ptr<platform::AnalyticsSimulator> analytics_;
    std::shared_ptr<platform::StoreSimulator> store_;
    std::shared_ptr<TuftinAppDelegate> delegate_;
    int silenced_ = 0;
    std::vector<int> terminations_;
};
