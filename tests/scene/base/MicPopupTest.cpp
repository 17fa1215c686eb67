/*
 * Tests the microphone popup and the instruction page behind it. The popup tests put a popup in
 * the window, step the clock or inject touches, and read what a recording delegate was told. The
 * page tests choose the network state through a fake backend, open the page and follow its loads,
 * its 20 second timeout and its single offline reload. The last test checks the placeholder
 * filling as a plain function, without any scene.
 */
#include "SceneTestSupport.h"

#include "scene/toys/QZMicInstructionWebView.h"
#include "scene/toys/QZMicWarningPopup.h"
#include "shell/net/NetworkStateTesting.h"
#include "shell/widgets/QZLabel.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Services.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/input/TouchInjector.h"

namespace scene_test {
namespace {

// Stands in for the owner of both popup and page. It only records calls and removes nothing, so a
// popup stays in the window after it has asked to be closed.
class PopupDelegate : public platform::Object,
                      public QZMicWarningPopupDelegate,
                      public QZMicInstructionWebViewDelegate {
public:
    bool micPopupButtonPressed() override {
        ++buttons;
        return true;
    }
    bool closeMicPopup() override {
        // The time is kept, not just a count, so a test can compare it with `start`.
        closes.push_back(platform::Clock::shared().now());
        return true;
    }
    void closeMicWebView() override { ++pageCloses; }
    int buttons = 0;
    std::vector<double> closes;
    int pageCloses = 0;
};

class MicPopupTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The fake backend goes in before any page is created, and it reports no network until a
        // test says otherwise.
        platform::Services::install<platform::ReachabilityBackend>(reach);
        delegate = std::make_shared<PopupDelegate>();
    }
    void TearDown() override {
        // The shell's network state outlives a single test, so it is reset here and a Wifi setting
        // does not reach the next one.
        resetShellNetworkStateForTesting();
        SceneTest::TearDown();
    }
    std::shared_ptr<QZMicWarningPopup> showPopup(int state) {
        auto popup = QZMicWarningPopup::initWithState(state);
        popup->setDelegate(delegate);
        window()->addSubview(popup);
        // Taken right after the popup joins the window, as the zero point for the closing delay.
        start = platform::Clock::shared().now();
        return popup;
    }

    std::shared_ptr<platform::FakeReachabilityBackend> reach =
        std::make_shared<platform::FakeReachabilityBackend>(platform::NetworkStatus::None);
    std::shared_ptr<PopupDelegate> delegate;
    double start = 0;
};

TEST_F(MicPopupTest, StatesCarryTheirTextsAndLayout) {
    auto first = QZMicWarningPopup::initWithState(0);
    EXPECT_EQ(first->button()->titleForState(platform::ControlState::normal), "OK");
    EXPECT_EQ(first->messageLabel()->text(), "I need microphone access to hear you!");
    EXPECT_EQ(first->crossView(), nullptr);

    auto warning = QZMicWarningPopup::initWithState(1);
    EXPECT_EQ(warning->button()->titleForState(platform::ControlState::normal), "FIX IT");
    EXPECT_EQ(warning->messageLabel()->text(), "I can\u2019t hear you! I need microphone access.");
    ASSERT_NE(warning->crossView(), nullptr);
    EXPECT_EQ(warning->crossView()->frame().origin, (platform::Point{6, 6}));

    // The panel is centred; the button sits in its bottom-right corner.
    const platform::Rect back = warning->backgroundView()->frame();
    // 160 and 284 are half of a 320 by 568 point screen.
    EXPECT_DOUBLE_EQ(back.origin.x + back.size.width / 2, 160);
    EXPECT_DOUBLE_EQ(back.origin.y + back.size.height / 2, 284);
    // The button's frame is in the panel's own coordinates, so its far edges are compared with the
    // panel's size and not with its position in the window.
    const platform::Rect button = warning->button()->frame();
    EXPECT_DOUBLE_EQ(button.origin.x + button.size.width, back.size.width);
    EXPECT_DOUBLE_EQ(button.origin.y + button.size.height, back.size.height);
    EXPECT_EQ(warning->button()->titleColorForState(platform::ControlState::normal),
              platform::Color::rgb255(21, 126, 251));
}

TEST_F(MicPopupTest, FirstStartPopupIgnoresTouchesAndTime) {
    auto popup = showPopup(0);
    platform::tapAt(window(), {20, 20});
    // Five seconds is well past the three after which the warning in state 1 closes.
    runFor(5);
    EXPECT_TRUE(delegate->closes.empty());
    EXPECT_EQ(delegate->buttons, 0);
}

TEST_F(MicPopupTest, WarningClosesAtThreeSecondsOrAtATouch) {
    auto popup = showPopup(1);
    // The checks fall 1 ms on either side of three seconds.
    runFor(2.999);
    EXPECT_TRUE(delegate->closes.empty());
    runFor(0.002);
    ASSERT_EQ(delegate->closes.size(), 1u);
    EXPECT_NEAR(delegate->closes[0] - start, 3.0, 1e-6);

    // The first popup is still in the window beneath this one, so the count of two also shows that
    // the tap closed only one of them.
    auto touched = showPopup(1);
    platform::tapAt(window(), {20, 20});
    ASSERT_EQ(delegate->closes.size(), 2u);
    runFor(5);
    EXPECT_EQ(delegate->closes.size(), 2u) << "the touch cancelled the timer";
}

TEST_F(MicPopupTest, ButtonActsOnTouchDownAndCancelsTheTimer) {
    auto popup = showPopup(1);
    const platform::Rect button = popup->button()->frame();
    const platform::Point inPanel{button.origin.x + button.size.width / 2,
                                  button.origin.y + button.size.height / 2};
    // Touches are injected in window coordinates, while the button's centre was worked out inside
    // the panel.
    const platform::Point inWindow = popup->backgroundView()->convertPointToView(inPanel, window().get());
    platform::TouchInjector fingers(window());
    fingers.touchDown(1, inWindow);
    EXPECT_EQ(delegate->buttons, 1) << "at touch-down";
    fingers.touchUp(1, inWindow);
    runFor(5);
    EXPECT_TRUE(delegate->closes.empty());
}

class MicPageTest : public MicPopupTest {
protected:
    // A page whose web view's own answers go nowhere, so the test decides when a load ends.
    std::shared_ptr<QZMicInstructionWebView> openPage() {
        auto page = std::make_shared<CountingPage>(platform::Screen::mainScreen().bounds());
        page->setDelegate(delegate);
        page->view();
        page->web()->setDelegate(loads);
        counting = page;
        return page;
    }
    // Counts the loads that start; their answers go nowhere.
    class LoadCounter : public platform::Object, public platform::WebViewDelegate {
    public:
        void webViewDidStartLoad(platform::WebView&) override { ++starts; }
        int starts = 0;
    };
    std::shared_ptr<LoadCounter> loads = std::make_shared<LoadCounter>();
    class CountingPage : public QZMicInstructionWebView {
    public:
        using QZMicInstructionWebView::QZMicInstructionWebView;
        // Counts the call and then lets the real handling run, so the page still marks itself as
        // failed.
        void htmlTimeout() override {
            ++timeouts;
            QZMicInstructionWebView::htmlTimeout();
        }
        int timeouts = 0;
    };
    std::shared_ptr<CountingPage> counting;
};

TEST_F(MicPageTest, OfflinePictureNamesPerDevice) {
    // On the pad the switch step is numbered 3 instead of 4, while its picture keeps the number 4
    // in its name.
    struct Case {
        platform::DeviceProfile::Kind kind;
        const char* first;
        const char* fourth;
        const char* step4;
    };
    const Case cases[] = {
        {platform::DeviceProfile::Kind::RetinaPhone4Inch, "mic_instruction_1_en_iphone.png",
         "mic_instruction_mirrow_4_en_iphone.png", "STEP 4: Switch"},
        {platform::DeviceProfile::Kind::RetinaPad, "mic_instruction_1_en_ipad.png",
         "mic_instruction_mirrow_4_en_ipad.png", "STEP 3: Switch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        platform::DeviceProfile::setCurrent(platform::DeviceProfile(c.kind));
        const std::string html = QZMicInstructionWebView::pageHtml(false);
        EXPECT_NE(html.find(c.first), std::string::npos);
        EXPECT_NE(html.find(c.fourth), std::string::npos);
        EXPECT_NE(html.find(c.step4), std::string::npos);
        // These two words are markers in the page's template; finding one would mean it was not
        // replaced.
        EXPECT_EQ(html.find("DEVICE"), std::string::npos);
        EXPECT_EQ(html.find("STEP4"), std::string::npos);
    }
}

TEST_F(MicPageTest, OfflineAtOnceWithoutNetworkAndShownWhenLoaded) {
    // Uses the page class directly and leaves its web delegate in place, because here the page
    // itself must learn that the load ended in order to show the web view and drop the activity
    // indicator.
    auto page = std::make_shared<QZMicInstructionWebView>(platform::Screen::mainScreen().bounds());
    page->view();
    EXPECT_TRUE(page->web()->isHidden());
    ASSERT_NE(page->activity(), nullptr);
    runFor(0.1);
    EXPECT_NE(page->web()->loadedHTML().find("mic_instruction_1_en_iphone.png"), std::string::npos);
    EXPECT_FALSE(page->web()->isHidden());
    EXPECT_EQ(page->activity(), nullptr);
    runFor(25);
    EXPECT_FALSE(page->didFail()) << "the timeout was cancelled by the load";
}

TEST_F(MicPageTest, AFailureReloadsOfflineOnceAndStopsTheTimer) {
    reach->setStatus(platform::NetworkStatus::Wifi);
    auto page = openPage();
    runFor(5);
    // Called on the page directly, since the web view now reports to the load counter.
    page->didFailLoadWithError(*page->web(), platform::Error{"NSURLErrorDomain", -1001, {}});
    EXPECT_TRUE(page->didFail());
    runFor(0.01);
    // The first load, started on opening, is one of the two.
    EXPECT_EQ(loads->starts, 2) << "reloaded at once";
    EXPECT_NE(page->web()->loadedHTML().find("mic_instruction_mirrow_4_en_iphone.png"), std::string::npos);
    // This ends 20.01 s after the failure, so it would catch the original timer and also one
    // started again by the reload.
    runFor(20);
    EXPECT_EQ(counting->timeouts, 0);

    // A second failure leaves the page as it is.
    page->didFailLoadWithError(*page->web(), platform::Error{"NSURLErrorDomain", -1001, {}});
    runFor(0.1);
    EXPECT_EQ(loads->starts, 2) << "no second reload";
}

TEST_F(MicPageTest, NoAnswerIn20SecondsCountsAsAFailure) {
    reach->setStatus(platform::NetworkStatus::Wifi);
    auto page = openPage();
    // 19.9 s and then 20.1 s lie on either side of the limit.
    runFor(19.9);
    EXPECT_EQ(counting->timeouts, 0);
    runFor(0.2);
    EXPECT_EQ(counting->timeouts, 1);
    EXPECT_TRUE(page->didFail());
}

TEST_F(MicPageTest, CloseButtonTellsTheDelegate) {
    auto page = openPage();
    page->closeButton()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    EXPECT_EQ(delegate->pageCloses, 1);
    // The page is still alive, so no timeout in 25 s means that closing cancelled the timer.
    runFor(25);
    EXPECT_EQ(counting->timeouts, 0);
}

TEST(MicPageFormatTest, PlaceholdersAreFilledInOrderAndStrayPercentsStay) {
    struct Case {
        const char* format;
        std::vector<std::string> args;
        const char* out;
    };
    // Only %@ takes an argument, so %d, %s and a lone percent sign pass through and "x" lands in
    // the %@ after them. When the arguments run out, the placeholder becomes empty text: "%@ and
    // %@" with one value ends in "and ". The last case has a percent sign as the final character,
    // with nothing after it to look at.
    const Case cases[] = {
        {"STEP 4: Switch %@ to green color", {"Tuftin"}, "STEP 4: Switch Tuftin to green color"},
        {"mic_instruction_%@_4_en_%@.png", {"mirrow", "ipad"}, "mic_instruction_mirrow_4_en_ipad.png"},
        {"100% %d %s %@", {"x"}, "100% %d %s x"},
        {"%@ and %@", {"one"}, "one and "},
        {"trailing %", {}, "trailing %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(QZMicInstructionWebView::fillPlaceholders(c.format, c.args), c.out);
    }
}

} // namespace
} // namespace scene_test
