/*
 * Checks the shared application object: its life changes, the opening of addresses, its status bar
 * and flags, and its list of windows. Life changes are followed twice, through a recording
 * delegate and through a notification observer, and both must tell the same story in the same
 * order. Opening an address goes through a replaceable service, so a test can see what would have
 * been opened. The application is shared state, and a test can get a fresh one by resetting the UI
 * state.
 */
#include "platform/ui/app/Application.h"

#include "platform/ui/Screen.h"
#include "platform/ui/UiState.h"
#include "platform/ui/app/UrlOpener.h"
#include "platform/ui/Window.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Services.h"
#include "platform/testing/UiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Writes each delegate call as a word, with the launch option "k" and the opened address added, so
// that the tests also see that the arguments arrive.
class Recorder : public ApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(Application&, const Dictionary& options) override {
        log.push_back("launch:" + options.get("k").asString());
        return true;
    }
    void applicationDidBecomeActive(Application&) override { log.push_back("active"); }
    void applicationWillResignActive(Application&) override { log.push_back("resign"); }
    void applicationDidEnterBackground(Application&) override { log.push_back("background"); }
    void applicationWillEnterForeground(Application&) override { log.push_back("foreground"); }
    void applicationWillTerminate(Application&) override { log.push_back("terminate"); }
    std::optional<bool> openURL(Application&, const std::string& url, const std::string& source,
                                const Value&) override {
        log.push_back("open:" + url + ":" + source);
        // This answer becomes the result of handleOpenURL in the test below.
        return true;
    }
    std::vector<std::string> log;
};

class ApplicationTest : public UiTest {};

// A window kind with its own factory, as an app's window subclass makes itself.
class PanelWindow : public Window {
public:
    // Registration takes the finished shared_ptr, so it happens here and not in a constructor. The
    // count lets a test register a window twice or not at all.
    static std::shared_ptr<PanelWindow> create(int registrations) {
        auto window = std::make_shared<PanelWindow>();
        for (int i = 0; i < registrations; ++i)
            registerWithApplication(window);
        return window;
    }
};

TEST_F(ApplicationTest, LifeChangesCallTheDelegateAndPostNotifications) {
    auto delegate = std::make_shared<Recorder>();
    auto& app = Application::shared();
    app.setDelegate(delegate);
    std::vector<std::string> posted;
    // The empty name and null sender put no filter on what is heard, so one observer collects the
    // whole sequence.
    NotificationCenter::defaultCenter().addObserver("", nullptr,
                                                    [&](const Notification& n) { posted.push_back(n.name); });
    app.launch({{"k", "v"}});
    EXPECT_EQ(app.applicationState(), Application::State::active);
    // The application is active here, so it resigns first and then enters the background.
    app.enterBackground();
    // Coming to the foreground does not make the application active by itself; the becomeActive()
    // after it does.
    app.enterForeground();
    app.becomeActive();
    app.becomeActive(); // already active: nothing
    app.terminate();
    // A repeated terminate adds nothing. The first one, made while active, gave "resign" before
    // "terminate".
    app.terminate();
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"launch:v", "active", "resign", "background",
                                                       "foreground", "active", "resign", "terminate"}));
    // One notification for each delegate call, in the same order: eight of both.
    EXPECT_EQ(posted,
              (std::vector<std::string>{
                  kApplicationDidFinishLaunchingNotification, kApplicationDidBecomeActiveNotification,
                  kApplicationWillResignActiveNotification, kApplicationDidEnterBackgroundNotification,
                  kApplicationWillEnterForegroundNotification, kApplicationDidBecomeActiveNotification,
                  kApplicationWillResignActiveNotification, kApplicationWillTerminateNotification}));
    EXPECT_TRUE(app.handleOpenURL("tuftin://x", "src"));
    EXPECT_EQ(delegate->log.back(), "open:tuftin://x:src");
}

TEST_F(ApplicationTest, OpensOnlyInstalledSchemesThroughTheOpenerService) {
    auto opener = std::make_shared<RecordingUrlOpener>();
    Services::install<UrlOpener>(opener);
    auto& app = Application::shared();
    // The scheme is compared without regard to case.
    EXPECT_TRUE(app.canOpenURL("HTTPS://example.com"));
    EXPECT_FALSE(app.canOpenURL("fb://profile"));
    // Text with no colon has no scheme, and ":nothing" below has an empty one. Both are turned
    // down.
    EXPECT_FALSE(app.canOpenURL("no scheme"));
    EXPECT_FALSE(app.canOpenURL(":nothing"));
    EXPECT_FALSE(app.openURL("fb://profile"));
    app.addInstalledScheme("FB");
    EXPECT_TRUE(app.openURL("fb://profile"));
    EXPECT_TRUE(app.openURL("http://example.com/a"));
    EXPECT_EQ(opener->openedUrls(), (std::vector<std::string>{"fb://profile", "http://example.com/a"}));
    // An installed scheme is not enough for success: the result also depends on what the opener
    // reports.
    opener->setSucceeds(false);
    EXPECT_FALSE(app.openURL("http://example.com/b"));
}

TEST_F(ApplicationTest, FlagsStatusBarAndTheStreamSilencerHook) {
    auto& app = Application::shared();
    app.setApplicationIconBadgeNumber(3);
    app.setNetworkActivityIndicatorVisible(true);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 3);
    EXPECT_TRUE(app.isNetworkActivityIndicatorVisible());
    EXPECT_EQ(app.statusBarFrame(), Rect::make(0, 0, 320, 20));
    // The screen is 320 by 568, and the 20-point status bar leaves 548 below it.
    EXPECT_EQ(Screen::mainScreen().applicationFrame(), Rect::make(0, 20, 320, 548));
    app.setStatusBarOrientation(InterfaceOrientation::landscapeLeft);
    // In landscape the bar runs along the long side, so its width is 568.
    EXPECT_EQ(app.statusBarFrame(), Rect::make(0, 0, 568, 20));
    app.setStatusBarHidden(true);
    // With the bar hidden nothing is taken off. The frame stays 320 by 568 although the status bar
    // is in landscape.
    EXPECT_EQ(Screen::mainScreen().applicationFrame(), Rect::make(0, 0, 320, 568));
    int silenced = 0;
    app.setStandardStreamsSilencer([&] { ++silenced; });
    app.silenceStandardStreams();
    EXPECT_EQ(silenced, 1);
    // The reset gives a fresh application.
    resetUiStateForTesting();
    // Asks for the shared application again, because the reference taken above belongs to the one
    // before the reset.
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 0);
}

} // namespace

TEST_F(ApplicationTest, WindowSubclassesRegisterThemselvesOnceAndLeaveTheListWhenGone) {
    auto panel = PanelWindow::create(2);
    const auto unlisted = PanelWindow::create(0);
    auto listed = Application::shared().windows();
    // Two windows are expected: the fixture's own, then the panel. The panel registered twice but
    // is listed once, and the window with no registration is left out.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], window());
    EXPECT_EQ(listed[1], panel);

    // The list does not keep a window alive.
    const std::weak_ptr<PanelWindow> weak = panel;
    // The copied list holds shared pointers of its own, so it must be emptied before the panel can
    // expire.
    listed.clear();
    panel.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(Application::shared().windows(), (std::vector<std::shared_ptr<Window>>{window()}));
}
