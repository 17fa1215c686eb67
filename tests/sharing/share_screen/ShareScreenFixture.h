#pragma once

// The share screen tests' fixture: a temporary home, the manual clock, the shared recorder reset,
// and a screen opened in the order an opener follows (the background picture last).

#include "tests/tools/common/SyntheticRecording.h"

#include "sharing/SharingGlobals.h"
#include "sharing/core/QZSharingViewController.h"
#include "sharing/core/QZUiStateManager.h"
#include "sharing/flows/QZAbstractVideoSharingFlow.h"
#include "sharing/recording/AnimRecording.h"
#include "sharing/services/facebook/QZFacebookSsoManager.h"
#include "sharing/views/QZSharingAfterPublishView.h"
#include "sharing/views/QZSharingAuthorizingView.h"
#include "sharing/views/QZSharingConvertingView.h"
#include "sharing/views/QZSharingEditTitleAndMessageView.h"
#include "sharing/views/QZSharingMainView.h"
#include "sharing/views/QZSharingPublishingView.h"

#include "marketing/analytics/QZAnalitics.h"
#include "shell/net/NetworkStateTesting.h"
#include "app/TuftinAppDelegate.h"

#include "platform/core/ClassRegistry.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/security/Keychain.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// A video flow that signs on outside the app, as the social network's flow does: its
// authorization remembers its class and leaves; its publish hands on the file when it is there.
class SignOnVideoFlow : public QZAbstractVideoSharingFlow {
public:
    // The manager may be left out. The flow then remembers nothing when it authorizes, which suits
    // the flows of a rebuilt screen.
    explicit SignOnVideoFlow(std::shared_ptr<QZFacebookSsoManager> manager = nullptr) : manager_(std::move(manager)) {
        setId(std::string(kTest));
    }
    bool shouldAuthorize() const override { return true; }
    bool shouldSaveData() const override { return true; }
    // Reports the start and then no finish, cancel or error, so the phase stays open as it does
    // when the user has left the app. The stored string must equal the name registered in SetUp(),
    // since a later screen finds its flow by it.
    void authorizeWithFeedback(std::shared_ptr<QZTaskFeedback> feedback, std::shared_ptr<QZViewController>) override {
        feedback->onStart();
        if (manager_)
            manager_->saveLastFlowClass(std::string("SignOnVideoFlow"));
    }
    void publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback, std::shared_ptr<QZViewController>) override {
        feedback->onStart();
        // Counted before the file check, so a publish that stops at a missing file counts too.
        ++publishes;
        // This method reports nothing itself on the early return; the failure reaches the screen
        // through the feedback handed to the check.
        if (!checkShareFile(*feedback))
            return;
        // While held, the publish stays unfinished until the test calls a method on the stored
        // feedback.
        if (holdPublish)
            held = feedback;
        else
            feedback->onFinish(platform::Value());
    }
    bool shouldOpenLinkSharing() const override { return true; }
    std::string shareLink() const override { return "https://example.test/v/1"; }
    int publishes = 0;
    bool holdPublish = false; // the publish runs until the test ends it
    // Null until a held publish has passed the file check, so a non-null value also proves that
    // the file was found.
    std::shared_ptr<QZTaskFeedback> held;

private:
    std::shared_ptr<QZFacebookSsoManager> manager_;
};

// Notes each request to open link sharing and turns it down. The completion function it receives
// is never called, and the flows are kept as pointers so that tests can check which object was
// asked for, and how often.
class LinkDelegate : public QZSharingViewControllerDelegate {
public:
    bool openLinkSharingForFlow(const std::shared_ptr<QZSharingFlow>& flow, const std::shared_ptr<QZSharingViewController>&,
                                std::function<void()>) override {
        asked.push_back(flow);
        return false;
    }
    std::vector<std::shared_ptr<QZSharingFlow>> asked;
};

class ShareScreenTest : public platform::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The home comes first because the keychain path on the next line is built from it.
        home_.emplace();
        platform::Keychain::setDirectory(platform::Sandbox::home() + "/keychain");
        // Online: the main view stops network destinations at an alert when there is no internet.
        platform::Services::install<platform::ReachabilityBackend>(std::make_shared<platform::FakeReachabilityBackend>());
        AnimRecording::resetForTesting();
        // Makes the test's own class known under the string that its authorization stores, along
        // with the names of its base classes.
        platform::ClassRegistry::registerClass<SignOnVideoFlow>("SignOnVideoFlow",
                                                                {"QZAbstractVideoSharingFlow", "QZAbstractSharingFlow"});
    }
    void TearDown() override {
        // Lets waiting work finish while the screens, services and home it may use still exist.
        runUntilIdle();
        // The close blocks of these screens capture this fixture, so the list lets go of them
        // before anything else is taken down.
        screens_.clear();
        platform::ClassRegistry::unregisterClass("SignOnVideoFlow");
        // Injected faults must not reach the cleanup below or the next test.
        platform::FileSystem::resetFaults();
        TuftinAppDelegate::install(nullptr);
        AnimRecording::resetForTesting();
        SharingGlobals::resetForTesting();
        QZAnalitics::resetForTesting();
        resetShellNetworkStateForTesting();
        platform::Services::reset();
        platform::Keychain::resetForTesting();
        // The home goes after the resets above, since the keychain directory lies inside it.
        home_.reset();
        UiTest::TearDown();
    }

    // Null arguments mean defaults: a new sign-on manager, the standard editor and no delegate at
    // all. A resume test passes the manager that handled the reply, because that is where the
    // screen learns which flow to continue.
    std::shared_ptr<QZSharingViewController> openScreen(std::vector<std::shared_ptr<QZSharingFlow>> flows,
                                                        QZShareType type,
                                                        std::shared_ptr<QZFacebookSsoManager> manager = nullptr,
                                                        std::shared_ptr<QZSharingViewControllerDelegate> delegate = nullptr,
                                                        std::shared_ptr<QZSharingView> editor = nullptr) {
        auto screen = QZSharingViewController::create();
        if (delegate)
            screen->setDelegate(delegate);
        screen->setCloseBlock([this] { ++closes; });
        screen->setShareType(type);
        screen->setFacebookSsoManager(manager ? manager : QZFacebookSsoManager::create());
        screen->setMainView(QZSharingMainView::initWithSharingFlows(std::move(flows)));
        screen->setConvertingView(QZSharingConvertingView::create());
        screen->setEditMessageView(editor ? editor : QZSharingEditTitleAndMessageView::create());
        screen->setAuthorizingView(QZSharingAuthorizingView::create());
        screen->setPublishingView(QZSharingPublishingView::create());
        screen->setAfterPublishView(QZSharingAfterPublishView::create());
        // Adding the picture loads the screen and chooses its first view, so the views, share
        // type, manager and delegate must be set before it. A delegate or manager set later would
        // miss that choice.
        screen->addBackgroundImage(platform::Image::filled(4, 4, platform::Color::white()),
                                   platform::ContentMode::scaleAspectFill);
        window()->setRootViewController(screen);
        // Keeps the screen alive until TearDown(), even after another one has become the window's
        // root.
        screens_.push_back(screen);
        return screen;
    }
    // Sends the action straight to the button, so its position or a view lying over it makes no
    // difference. A failed ASSERT leaves this helper and not the calling test, which runs on with
    // the failure recorded.
    static void tap(const std::shared_ptr<platform::Button>& button) {
        ASSERT_TRUE(button);
        ASSERT_FALSE(button->isHidden());
        button->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
    }
    // The index follows the order of the flows given to openScreen(). It is checked first, so a
    // wrong one fails the test instead of reading past the end.
    static void tapFlow(const std::shared_ptr<QZSharingViewController>& screen, std::size_t index) {
        ASSERT_LT(index, screen->mainView()->flowButtons().size());
        tap(screen->mainView()->flowButtons()[index]);
    }
    // A synthetic performance of `seconds` in the shared recorder, on a phone that encodes H.264
    // (the caller resets the device profile).
    void record(double seconds) {
        platform::DeviceProfile device(platform::DeviceProfile::Kind::RetinaPhone);
        device.setOffers(platform::DeviceProfile::kH264Encoding, true);
        platform::DeviceProfile::setCurrent(device);
        tools::SyntheticOptions options;
        options.seconds = seconds;
        // The recording runs on the test's manual clock, and its files go under the temporary
        // home, so they disappear with it.
        tools::buildSyntheticRecording(*AnimRecording::sharedRecording(), clock(), platform::Sandbox::home() + "/tmp",
                                       options);
    }
    // A whole video file where the recorder keeps it, as after a conversion.
    static void writeConvertedVideo() {
        auto recording = AnimRecording::sharedRecording();
        platform::FileSystem::createDirectories(AnimRecording::documentsPathAR());
        // The filler must not be empty, because the Photos flow refuses an empty file.
        ASSERT_TRUE(platform::FileSystem::writeFileAtomically(recording->videoRecordingPath(), platform::Data(64, 7)));
        // This flag, not the file, is what lets a flow skip converting. It is set last, so a
        // failed write doesn't leave the recorder claiming a video.
        recording->setIsVideoProcessed(true);
    }
    // Reads the log anew and returns a copy, so a test has to call it again to see events logged
    // later.
    std::vector<platform::testing::LoggedEvent> events() const {
        return platform::testing::loggedEvents(platform::Sandbox::home());
    }

    // Optional, so that SetUp() and TearDown() decide when the home is created and removed.
    std::optional<platform::testing::TemporaryHome> home_;
    std::vector<std::shared_ptr<QZSharingViewController>> screens_;
    // Counts over every screen opened by the test; a test with several cases sets it back to 0
    // itself.
    int closes = 0;
};
