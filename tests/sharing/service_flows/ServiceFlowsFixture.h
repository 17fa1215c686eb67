/*
 * Points the app's service addresses at local fakes, and gives tests the helpers to act on the
 * share screen and read back what was sent. SetUp readies the fakes, endpoints and address
 * recorder; a test then adds accounts and a video, opens a screen and moves the manual clock with
 * driveUntil. What reached the services is read from the fakes' log as names and SHA-1 sums, which
 * writeVideo and textSha1 compute in the same form. Much of the state is shared by the whole
 * process, so TearDown has to put it back.
 */
#pragma once

// The service flows' fixture: the share screen fixture with the fake services on loopback, the
// device's accounts, installed apps and opened addresses in the test's hands, and a recording
// already converted whose bytes the fakes can be checked against.

#include "tests/sharing/services/ServicesFixture.h"
#include "tests/sharing/share_screen/ShareScreenFixture.h"

#include "sharing/flows/QZSharingFlowClasses.h"
#include "sharing/views/QZSharingEditMessageView.h"

#include "platform/device/DeviceProfile.h"
#include "platform/net/CookieStore.h"
#include "platform/net/ServiceEndpoints.h"
#include "platform/social/AccountStore.h"
#include "platform/social/ComposeSimulator.h"
#include "platform/testing/servers/FakeServices.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/app/UrlOpener.h"

#include <functional>

class ServiceFlowsTest : public ShareScreenTest {
protected:
    static constexpr const char* kFacebookToken = "fb-device-token-5";
    static constexpr const char* kTokenSecret = "tw-secret-81";

    // The tokens are set before the fakes start and the endpoints installed once they run. If the
    // start fails, the fatal assertion leaves SetUp early with no opener, and TearDown still runs.
    void SetUp() override {
        ShareScreenTest::SetUp();
        QZSharingFlowClasses::registerAll();
        fakes.setFacebookToken(kFacebookToken);
        fakes.setTwitterSecrets("ck", "cs", {{"tk", kTokenSecret}});
        fakes.setRenrenToken(platform::testing::FakeServices::kRenrenIssuedToken);
        ASSERT_TRUE(fakes.start());
        fakes.installEndpoints();
        opener = std::make_shared<platform::RecordingUrlOpener>();
        platform::Services::install<platform::UrlOpener>(opener);
        // The consumer pair must equal the one given to the fakes above.
        platform::AccountStore::shared()->setTwitterConsumer("ck", "cs");
    }
    // Undoes process-wide settings that the tests change, such as installed schemes and the device
    // profile, and ends with the base class, in reverse of SetUp.
    void TearDown() override {
        fakes.stop();
        platform::ServiceEndpoints::resetForTesting();
        platform::CookieStore::shared().clear();
        platform::Application::shared().setInstalledSchemes({"http", "https", "mailto"});
        platform::Application::shared().setIdleTimerDisabled(false);
        platform::DeviceProfile::resetCurrent();
        ShareScreenTest::TearDown();
    }

    // Changes a copy of the current profile, so the device's other capabilities stay as they were.
    static void setOffers(const char* capability, bool offered) {
        auto profile = platform::DeviceProfile::current();
        profile.setOffers(capability, offered);
        platform::DeviceProfile::setCurrent(profile);
    }
    static void addAccount(platform::SocialAccountType type, const std::string& token) {
        platform::AccountStore::shared()->addAccount({type, "kit", token, kTokenSecret});
    }
    // A converted recording of distinct bytes; returns their SHA-1.
    static std::string writeVideo(std::size_t size = 90000) {
        auto recording = AnimRecording::sharedRecording();
        platform::FileSystem::createDirectories(AnimRecording::documentsPathAR());
        platform::Data bytes(size);
        // The i / 251 term breaks the 256-byte period of i * 13: byte 0 is 0, but byte 256 is 3329
        // mod 256, which is 1. Blocks sent twice or out of order thus change the SHA-1.
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 13 + i / 251);
        EXPECT_TRUE(platform::FileSystem::writeFileAtomically(recording->videoRecordingPath(), bytes));
        // Marks the recording as converted, so the screen goes to the editor without a converting
        // phase.
        recording->setIsVideoProcessed(true);
        return platform::testing::FakeServices::sha1Hex(std::string(bytes.begin(), bytes.end()));
    }
    // Moves the manual clock in small steps, letting transfers in flight finish in between.
    bool driveUntil(const std::function<bool()>& done, double clockSeconds = 10) {
        // The limit counts manual clock time only, so 3 allows about thirty steps of 0.1. The
        // condition is tested before and after each pump, and once more after the last step.
        for (double t = 0; t <= clockSeconds; t += 0.1) {
            if (done())
                return true;
            platform::testing::runMainLoopUntil(done, 10);
            if (done())
                return true;
            runFor(0.1);
        }
        return done();
    }
    bool inState(const std::shared_ptr<QZSharingViewController>& screen, const std::shared_ptr<QZUiState>& state) {
        return screen->stateManager()->currentState() == state;
    }
    // The editor's OK, once the editor is up.
    void confirmEditor(const std::shared_ptr<QZSharingViewController>& screen) {
        // A fatal assertion leaves only this helper; the calling test carries on and fails at its
        // own next check.
        ASSERT_TRUE(driveUntil([&] { return screen->currentView() == screen->editMessageView(); }, 3));
        tapEditorOk(screen);
    }
    static void tapEditorOk(const std::shared_ptr<QZSharingViewController>& screen) {
        auto editor = std::dynamic_pointer_cast<QZSharingEditMessageView>(screen->editMessageView());
        ASSERT_TRUE(editor);
        tap(editor->okButton());
    }
    // Keeps log order and includes failed requests, so back() is the latest try.
    std::vector<platform::testing::FakeServices::LogEntry> uploads(const std::string& service, const std::string& path) const {
        std::vector<platform::testing::FakeServices::LogEntry> out;
        for (const auto& entry : fakes.log(service))
            if (entry.path == path)
                out.push_back(entry);
        return out;
    }
    static std::string textSha1(const std::string& name, const std::string& text) {
        return name + ":" + platform::testing::FakeServices::sha1Hex(text);
    }
    // Gives entries such as "ShareMenuCompleted renren"; an event without a "video" argument shows
    // "?" in place of the flow's name.
    std::vector<std::string> shareEvents() const {
        std::vector<std::string> out;
        for (const auto& event : events())
            if (event.name.starts_with("ShareMenu")) {
                const auto* where = event.args.get("video").string();
                out.push_back(event.name + " " + (where ? *where : std::string("?")));
            }
        return out;
    }

    // Each test gets its own fixture object, so the log starts empty.
    platform::testing::FakeServices fakes;
    std::shared_ptr<platform::RecordingUrlOpener> opener;
};
