/*
 * Builds real share screens around fake destinations and operates them through touches on the
 * window. A test may first write the grid or set the network, then calls openScreen with flows
 * from flow or flowsOf, and finally presses buttons and reads counters, titles, events or alerts.
 * Touches pass through the window, so a view lying over a button receives them instead. SetUp and
 * TearDown bracket process-wide state such as the services, the class registry and the marketing
 * data, so a derived fixture has to call both.
 */
#pragma once

// The main view tests' fixture: a temporary home over the generated bundle, the network switched
// by a fake reachability backend, and share screens opened as an opener opens them, with flows
// whose destination, share type and publish outcome a test chooses.

#include "sharing/QZSharingPlaybackViewController.h"
#include "sharing/SharingGlobals.h"
#include "sharing/core/QZAbstractSharingFlow.h"
#include "sharing/core/QZSharingViewController.h"
#include "sharing/core/QZTaskFeedback.h"
#include "sharing/services/facebook/QZFacebookSsoManager.h"
#include "sharing/views/QZAgeScreeningView.h"
#include "sharing/views/QZSharingAfterPublishView.h"
#include "sharing/views/QZSharingAuthorizingView.h"
#include "sharing/views/QZSharingConvertingView.h"
#include "sharing/views/QZSharingEditTitleAndMessageView.h"
#include "sharing/views/QZSharingMainView.h"
#include "sharing/views/QZSharingPublishingView.h"

#include "marketing/MarketingState.h"
#include "marketing/analytics/QZAnalitics.h"
#include "marketing/grid/QZAppsGrid.h"
#include "shell/net/NetworkStateTesting.h"
#include "shell/widgets/QZBorderLabel.h"

#include "platform/core/ClassRegistry.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/ShownAlerts.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/TouchTesting.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Picker.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

// A destination with no phase of its own but the publish, which finishes or fails at once.
class PressedFlow : public QZAbstractSharingFlow {
public:
    explicit PressedFlow(std::string id = "TEST", QZShareType type = QZShareType::video) : type_(type) { setId(std::move(id)); }
    std::string className() const override { return "PressedFlow"; }
    QZShareType shareType() const override { return type_; }
    bool isAvailable() const override { return available; }
    // Runs to its end before returning: start, count, then one error or one finish with an empty
    // value. A failed attempt is counted too, so publishes tells how often the flow was asked, not
    // how often it succeeded.
    void publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback, std::shared_ptr<QZViewController>) override {
        feedback->onStart();
        ++publishes;
        if (fails)
            feedback->onError(platform::Error::make("PhotoLibraryErrorDomain", -3311, "denied"));
        else
            feedback->onFinish(platform::Value());
    }
    // Read at the time of the call, so a test can change these two after the flow has been handed
    // to a screen.
    bool available = true;
    bool fails = false;
    int publishes = 0;

private:
    QZShareType type_;
};

// A flow of the social network's own video kind, for the buttons a publish disables by class.
class NetworkVideoFlow : public PressedFlow {
public:
    NetworkVideoFlow() : PressedFlow("FB", QZShareType::video) {}
    // Needed because the inherited name would be "PressedFlow", whose registered ancestors don't
    // include the Facebook video flow.
    std::string className() const override { return "NetworkVideoFlow"; }
};

// How a test opens its share screen: the share type, a Play button, the published flow of a link screen.
struct Opening {
    // The defaults give a video screen with no Play button and no link flow.
    QZShareType type = QZShareType::video;
    bool play = false;
    std::shared_ptr<QZSharingFlow> link;
};

class MainViewTest : public platform::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The home comes first, so that what follows in SetUp and in derived fixtures finds the
        // temporary directory in place.
        home_.emplace();
        platform::Bundle::setMainPath(TUFTIN_TEST_BUNDLE_DIR);
        // The member itself is installed, so setOnline acts on the backend the application code
        // asks.
        platform::Services::install<platform::ReachabilityBackend>(reach_);
        platform::ClassRegistry::registerClass<PressedFlow>("PressedFlow", {"QZAbstractSharingFlow"});
        // The ancestors are given by name and needn't match the C++ bases. NetworkVideoFlow
        // derives from PressedFlow alone, yet counts as a QZFacebookVideoSharingFlow in the
        // registry.
        platform::ClassRegistry::registerClass<NetworkVideoFlow>(
            "NetworkVideoFlow", {"QZFacebookVideoSharingFlow", "PressedFlow", "QZAbstractSharingFlow"});
    }
    void TearDown() override {
        // Work still waiting in the loop is finished first, while the screens, classes and
        // services it may use are still there. The home goes last, just before the base TearDown,
        // after the resets above it.
        runUntilIdle();
        screens_.clear();
        platform::ClassRegistry::unregisterClass("NetworkVideoFlow");
        platform::ClassRegistry::unregisterClass("PressedFlow");
        resetShellNetworkStateForTesting();
        resetMarketingStateForTesting();
        SharingGlobals::resetForTesting();
        QZAnalitics::resetForTesting();
        platform::Services::reset();
        home_.reset();
        UiTest::TearDown();
    }

    static std::shared_ptr<PressedFlow> flow(const char* id, QZShareType type = QZShareType::video) {
        return std::make_shared<PressedFlow>(id, type);
    }
    static std::vector<std::shared_ptr<QZSharingFlow>> flowsOf(std::initializer_list<const char*> ids,
                                                               QZShareType type = QZShareType::video) {
        std::vector<std::shared_ptr<QZSharingFlow>> flows;
        for (const char* id : ids)
            flows.push_back(flow(id, type));
        return flows;
    }

    // Gives the screen its views in the manner of an opener, shows it and lets the loop run
    // briefly. The flows are moved in, so a test that wants to look at one afterwards keeps its
    // own pointer.
    std::shared_ptr<QZSharingViewController> openScreen(std::vector<std::shared_ptr<QZSharingFlow>> flows,
                                                        const Opening& opening = Opening()) {
        auto screen = QZSharingViewController::create();
        // The counter belongs to the fixture, so closes adds up over the screens a test opens.
        screen->setCloseBlock([this] { ++closes; });
        screen->setShareType(opening.type);
        // Each screen gets a manager of its own; two screens opened in one test share no manager.
        screen->setFacebookSsoManager(QZFacebookSsoManager::create());
        if (opening.play)
            screen->setPlaybackViewController(QZSharingPlaybackViewController::create());
        auto mainView = QZSharingMainView::initWithSharingFlows(std::move(flows));
        // Set before the main view is handed to the screen.
        if (opening.link)
            mainView->setLinkSharingFlow(opening.link);
        screen->setMainView(mainView);
        screen->setConvertingView(QZSharingConvertingView::create());
        screen->setEditMessageView(QZSharingEditTitleAndMessageView::create());
        screen->setAuthorizingView(QZSharingAuthorizingView::create());
        screen->setPublishingView(QZSharingPublishingView::create());
        screen->setAfterPublishView(QZSharingAfterPublishView::create());
        screen->addBackgroundImage(platform::Image::filled(4, 4, platform::Color::white()),
                                   platform::ContentMode::scaleAspectFill);
        // Comes after the parts are in place, because becoming the window's root brings the screen
        // up. A second call replaces the root.
        window()->setRootViewController(screen);
        runFor(0.1);
        // Keeps the screen alive until TearDown even if the test drops the result or opens another
        // one.
        screens_.push_back(screen);
        return screen;
    }

    // The grid the application last loaded, with "ageScreen" set or not.
    static void writeGrid(std::optional<const char*> ageScreen) {
        platform::Dictionary grid;
        // With no value the key is left out, but a file with an empty grid is still written. That
        // differs from having no file at all.
        if (ageScreen)
            grid.set("ageScreen", platform::Value(*ageScreen));
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(),
                                                              platform::Json::serialize(platform::Value(grid))));
    }
    void setOnline(bool online) {
        reach_->setStatus(online ? platform::NetworkStatus::Wifi : platform::NetworkStatus::None);
    }
    static std::int64_t storedAge() {
        // Reads the number alone; a test that must tell a missing answer from a stored one asks
        // hasKey for the same key.
        return platform::UserDefaults::standard().integerForKey(QZAgeScreeningView::kUserSelectedAgeKey);
    }

    static std::shared_ptr<platform::Button> buttonTitled(const QZSharingMainView& view, const std::string& title) {
        // Looks through the buttons whether or not they are on the screen, and the first with the
        // title wins. Press therefore checks the superview before it taps.
        for (const auto& button : view.flowButtons())
            if (button->currentTitle() == title)
                return button;
        return nullptr;
    }
    // The titles of the destination buttons the view shows.
    static std::vector<std::string> shownTitles(const QZSharingMainView& view) {
        std::vector<std::string> titles;
        for (const auto& button : view.flowButtons())
            if (button->superview())
                titles.push_back(button->currentTitle());
        return titles;
    }
    // A press as a finger makes it, at the button's centre.
    void press(const std::shared_ptr<platform::Button>& button) {
        // The null check has to precede the use of the pointer below. A failed ASSERT leaves this
        // helper but not the test that called it.
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->superview());
        platform::tapAt(window(), button->convertPointToView(button->bounds().center(), window().get()));
    }
    // Turns the gate's wheel a row or two at a time with taps below or above its middle, as a
    // person would, until it shows `age` (0: the empty row).
    void turnWheelTo(QZAgeScreeningView& gate, int age) {
        auto picker = gate.picker();
        ASSERT_TRUE(picker);
        // The row is read anew on each pass because the gate re-centres the wheel after a choice.
        // Ages run from 0 to 99: a remainder can't reach 100, and the loop would give up after 100
        // taps.
        for (int taps = 0; taps < 100 && picker->selectedRowInComponent(0) % 100 != age; ++taps) {
            const int shown = picker->selectedRowInComponent(0) % 100;
            // At most two rows per tap, in either direction. From the empty row to 7 the wheel
            // shows 2, 4, 6 and 7, which takes four taps. The way never wraps, so from 0 to 99 it
            // counts upwards.
            const int step = std::clamp(age - shown, -2, 2);
            const auto middle = picker->bounds().center();
            platform::tapAt(window(), picker->convertPointToView(
                                          {middle.x, middle.y + step * platform::Picker::kRowHeight}, window().get()));
        }
        ASSERT_EQ(picker->selectedRowInComponent(0) % 100, age);
    }
    std::vector<platform::testing::LoggedEvent> events() const {
        // Read from the log under the sandbox home, so it covers the whole test and not just the
        // latest press.
        return platform::testing::loggedEvents(platform::Sandbox::home());
    }
    std::vector<std::shared_ptr<platform::AlertView>> alerts() const {
        return platform::testing::shownAlerts(*window());
    }

    // Optional so that SetUp and TearDown decide when the directory is made and removed, rather
    // than the fixture's construction and destruction.
    std::optional<platform::testing::TemporaryHome> home_;
    std::shared_ptr<platform::FakeReachabilityBackend> reach_ = std::make_shared<platform::FakeReachabilityBackend>();
    std::vector<std::shared_ptr<QZSharingViewController>> screens_;
    int closes = 0;
};
