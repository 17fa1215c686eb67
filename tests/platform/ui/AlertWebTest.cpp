/*
 * Checks alert views and web views through the callbacks their delegates receive, written down as
 * strings in order. The alert tests show an alert in the fixture's window, then tap or dismiss it
 * and compare the log. The web tests start a load and compare what was asked, started, finished or
 * failed. Both views put some of their work off to a later turn of the run loop, so where
 * runUntilIdle() stands in a test is part of what it checks.
 */
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/ViewSearch.h"
#include "platform/ui/views/WebView.h"
#include "platform/ui/Window.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/data/Url.h"
#include "platform/net/FakeHttpTransport.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/TouchTesting.h"
#include "platform/testing/UiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Records each callback with its button index, whether the alert had a superview at that moment,
// and its tag. The superview part is what pins the callbacks to before or after the alert enters
// or leaves the window.
class AlertLog : public AlertViewDelegate {
public:
    void clickedButtonAtIndex(AlertView& a, int i) override { note(a, "clicked", i); }
    void willPresentAlertView(AlertView& a) override { note(a, "willPresent", -1); }
    void didPresentAlertView(AlertView& a) override { note(a, "didPresent", -1); }
    void willDismissWithButtonIndex(AlertView& a, int i) override { note(a, "willDismiss", i); }
    void didDismissWithButtonIndex(AlertView& a, int i) override { note(a, "didDismiss", i); }
    std::vector<std::string> log;

private:
    void note(AlertView& a, const char* what, int i) {
        // An index of -1 marks a callback that has no button and is left out, giving "willPresent
        // gone tag 7" beside "clicked:1 shown tag 7".
        log.push_back(std::string(what) + (i >= 0 ? ":" + std::to_string(i) : "") +
                      (a.superview() ? " shown" : " gone") + " tag " + std::to_string(a.tag()));
    }
};

class AlertViewTest : public UiTest {};

TEST_F(AlertViewTest, ButtonsAreIndexedWithCancelFirst) {
    auto alert = AlertView::create("Title", "Message", {}, "No", {"Yes", "Maybe"});
    EXPECT_EQ(alert->numberOfButtons(), 3);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    // The indexes run "No" 0, "Yes" 1, "Maybe" 2. Index 3 is past the end and gives an empty
    // title, not a failure.
    EXPECT_EQ(alert->buttonTitleAtIndex(2), "Maybe");
    EXPECT_EQ(alert->buttonTitleAtIndex(3), "");
    // An added button goes to the end, and its index is the count before the call.
    EXPECT_EQ(alert->addButtonWithTitle("Later"), 3);
    auto plain = AlertView::create("", "Plug in your microphone...", {}, std::nullopt, {"OK"});
    // With no cancel title there is no cancel index, and the other buttons start at 0 instead of
    // 1.
    EXPECT_EQ(plain->cancelButtonIndex(), -1);
    EXPECT_EQ(plain->firstOtherButtonIndex(), 0);
}

TEST_F(AlertViewTest, ATappedButtonClicksThenDismissesOnce) {
    auto log = std::make_shared<AlertLog>();
    // Watches the alert without owning it, first to show that the window keeps it and at the end
    // that nothing does.
    std::weak_ptr<AlertView> weak;
    {
        auto alert = AlertView::create("Child mode", "Turn it on?", log, "Cancel", {"Turn on"});
        alert->setTag(7);
        alert->show();
        weak = alert;
    }
    // The window keeps a shown alert.
    auto alert = weak.lock();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->superview(), window());
    // Lets the presentation finish, since didPresent arrives on a later turn than show().
    runUntilIdle();
    // Two buttons side by side, cancel on the left.
    const auto cancel = alert->buttonAtIndex(0);
    const auto on = alert->buttonAtIndex(1);
    window()->layoutIfNeeded();
    EXPECT_LT(cancel->frame().minX(), on->frame().minX());
    EXPECT_EQ(cancel->frame().minY(), on->frame().minY());
    // Touches outside the box go nowhere below.
    EXPECT_EQ(window()->hitTest({5, 5}, nullptr), alert);

    const auto found = findVisibleButtonWithTitle(*window(), "Turn on");
    ASSERT_EQ(found, on);
    TouchInjector fingers(window());
    // The injector takes window coordinates, so the button's centre is converted out of the
    // button's own space first.
    const Point centre = on->convertPointToView(on->bounds().center(), nullptr);
    fingers.touchDown(1, centre);
    // A second finger on the same button before the first lifts: two releases inside it must still
    // give one click and one dismissal.
    fingers.touchDown(2, centre);
    fingers.touchUp(1, centre);
    fingers.touchUp(2, centre);
    // Drops the test's own reference, so that the expiry check below depends on who else still
    // holds the alert.
    alert.reset();
    // The alert is "gone" in willPresent because it has not been added yet, and in didDismiss
    // because it has already been removed. The click comes before the dismissal starts.
    EXPECT_EQ(log->log, (std::vector<std::string>{"willPresent gone tag 7", "didPresent shown tag 7",
                                                  "clicked:1 shown tag 7", "willDismiss:1 shown tag 7",
                                                  "didDismiss:1 gone tag 7"}));
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(findVisibleButtonWithTitle(*window(), "Turn on"), nullptr);
    EXPECT_FALSE(tapButtonTitled(window(), "Turn on"));
}

TEST_F(AlertViewTest, StackedButtonsPutCancelLastAndProgrammaticDismissalDoesNotClick) {
    auto log = std::make_shared<AlertLog>();
    auto alert = AlertView::create("", "Choose", log, "Cancel", {"A", "B"});
    alert->show();
    window()->layoutIfNeeded();
    // Three buttons are stacked rather than set side by side. From the top the order is index 1,
    // 2, 0, so the cancel button keeps index 0 though it is drawn last.
    EXPECT_LT(alert->buttonAtIndex(1)->frame().minY(), alert->buttonAtIndex(2)->frame().minY());
    EXPECT_LT(alert->buttonAtIndex(2)->frame().minY(), alert->buttonAtIndex(0)->frame().minY());
    alert->dismissWithClickedButtonIndex(0, false);
    // The second call finds the alert already dismissed and adds nothing to the log.
    alert->dismissWithClickedButtonIndex(0, false);
    // No "clicked" entry: passing a button index to the dismissal reports that index but does not
    // count as a tap. Without animation both dismissal callbacks have come by the time the call
    // returns.
    EXPECT_EQ(log->log, (std::vector<std::string>{"willPresent gone tag 0", "willDismiss:0 shown tag 0",
                                                  "didDismiss:0 gone tag 0"}));
    runUntilIdle(); // a dismissed alert hears no didPresent
    EXPECT_EQ(log->log.size(), 3u);
}

TEST_F(AlertViewTest, TappingByTitleReachesTheFrontmostAlert) {
    auto below = std::make_shared<AlertLog>();
    auto above = std::make_shared<AlertLog>();
    // Neither alert is kept by the test, so the window's hold on them is what keeps them there to
    // be tapped.
    AlertView::create("", "First", below, std::nullopt, {"OK"})->show();
    AlertView::create("", "Second", above, std::nullopt, {"OK"})->show();
    ASSERT_TRUE(tapButtonTitled(window(), "OK"));
    EXPECT_EQ(above->log.back(), "didDismiss:0 gone tag 0");
    // Both alerts have an "OK" button, and the one below must have heard of its presentation and
    // nothing more.
    EXPECT_EQ(below->log, (std::vector<std::string>{"willPresent gone tag 0", "didPresent shown tag 0"}));
    // With the second alert gone, the same title now finds the button of the first.
    ASSERT_TRUE(tapButtonTitled(window(), "OK"));
    EXPECT_EQ(below->log.back(), "didDismiss:0 gone tag 0");
}

// Records the web view's callbacks and decides whether a load may go ahead.
class Pages : public WebViewDelegate {
public:
    std::optional<bool> shouldStartLoadWithRequest(WebView&, const std::string& url,
                                                   WebViewNavigationType type) override {
        log.push_back("should:" + url + ":" + std::to_string(static_cast<int>(type)));
        // Refuses an address containing "blocked", which lets a test choose the answer through the
        // URL alone.
        return url.find("blocked") == std::string::npos;
    }
    void webViewDidStartLoad(WebView&) override { log.push_back("start"); }
    void webViewDidFinishLoad(WebView& w) override { log.push_back("finish:" + w.pageTitle()); }
    void didFailLoadWithError(WebView&, const Error& e) override {
        log.push_back("fail:" + std::to_string(e.code));
    }
    std::vector<std::string> log;
};

class WebViewTest : public UiTest {};

TEST_F(WebViewTest, LoadsAreDecidedOnTheNextTurn) {
    auto web = WebView::create(Rect::make(0, 0, 320, 400));
    auto pages = std::make_shared<Pages>();
    web->setDelegate(pages);
    // The upper-case tag and the spaces around the title are deliberate input: the page title is
    // expected as "About", trimmed.
    web->loadHTMLString("<html><head><TITLE> About </title></head></html>", "file:///bundle/");
    // The delegate has not even been asked yet, so a caller can still change its mind within the
    // same turn.
    EXPECT_TRUE(pages->log.empty());
    runUntilIdle();
    // The trailing number is the navigation type: 5 for loads the program starts, 0 for the
    // followed link below.
    EXPECT_EQ(pages->log, (std::vector<std::string>{"should:file:///bundle/:5", "start", "finish:About"}));
    EXPECT_EQ(web->baseURL(), "file:///bundle/");
    EXPECT_NE(web->loadedHTML().find("About"), std::string::npos);

    pages->log.clear();
    web->followLink("http://example.com/blocked");
    runUntilIdle();
    // A refused load stops after the question, with no start, finish or fail, and the current
    // address stays on the earlier page.
    EXPECT_EQ(pages->log, (std::vector<std::string>{"should:http://example.com/blocked:0"}));
    EXPECT_EQ(web->currentURL(), "file:///bundle/");

    // A newer load replaces one not yet decided (the pages come from a scripted transport).
    auto transport = std::make_shared<FakeHttpTransport>();
    Services::install<HttpTransport>(transport);
    // Just the second address gets a scripted answer, since the first is never meant to be
    // requested.
    transport->script("http://example.com/b", {FakeHttpTransport::response(200), FakeHttpTransport::data(""),
                                               FakeHttpTransport::finish()});
    pages->log.clear();
    web->loadRequest("http://example.com/a");
    // Comes before the turn that would have decided the first load, so the delegate is asked about
    // this one alone and the transport sees a single request.
    web->loadRequest("http://example.com/b");
    runUntilIdle();
    // The scripted body is empty and has no title, so the page title reported is the address.
    EXPECT_EQ(pages->log, (std::vector<std::string>{"should:http://example.com/b:5", "start",
                                                    "finish:http://example.com/b"}));
    EXPECT_TRUE(web->canGoBack());
    EXPECT_EQ(transport->requests().size(), 1u);
    // The web view notes the script it was given, and that record is what gets checked.
    web->stringByEvaluatingJavaScriptFromString("document.title");
    EXPECT_EQ(web->evaluatedScripts(), (std::vector<std::string>{"document.title"}));
}

TEST_F(WebViewTest, AMissingFileFailsAndAPresentOneLoads) {
    platform::testing::ScratchFolder folder;
    const auto page = folder.file("help.html");
    FileSystem::writeTextAtomically(page, "<title>Help</title>");
    auto web = WebView::create();
    auto pages = std::make_shared<Pages>();
    web->setDelegate(pages);
    // The file was never written, so the load ends in the error callback with the code for a
    // missing file.
    web->loadRequest(Url::fileUrl(folder.file("missing.html")).absoluteString());
    runUntilIdle();
    EXPECT_EQ(pages->log.back(), "fail:-1100");
    // The same view is used again, which shows that a failed load does not stop the next one.
    web->loadRequest(Url::fileUrl(page).absoluteString());
    runUntilIdle();
    EXPECT_EQ(pages->log.back(), "finish:Help");
}

} // namespace
