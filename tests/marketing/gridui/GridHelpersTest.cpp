/*
 * Checks which screen the grid helpers put up when the cached document also names a web page for
 * the grid, and how the child-mode gate behaves over that page. A test caches its document, opens
 * the grid over the fixture's parent, and lets time pass with runFor so that presentations and
 * fades settle before they are read. The outcome is taken from the parent's subviews, its
 * presented controller and the opener's list of urls. The parent carries over from step to step,
 * so a screen still up has to be dismissed before the next opening, or the helper refuses.
 */
#include "GridUiFixture.h"

#include "marketing/gridui/QZHTMLAppsGridViewController.h"
#include "shell/overlays/QZChildModeInstructionsControl.h"

#include "shell/overlays/QZTapAlertView.h"

#include "platform/ui/views/Switch.h"

namespace gridui_test {
namespace {

// The grid helpers when the grid also gives its web page: which screen opens, and the child-mode
// gate over that page.
class GridHelpersTest : public GridUiFixture {
protected:
    // Native entries enough for the native screen, and the grid's page on the primary fake.
    void htmlGrid() {
        // With these entries a native grid would be possible, so its absence in the offline case
        // is a decision and not a lack of items.
        cached(documentWith({{"g", plainItems("qza", 4)}}, Dictionary{{"gridHtmlUrl", primary.url("/grid/index.html")}}));
    }
    // Looks at the direct subviews of the parent's view; a failed cast gives null and adds 0.
    int tapAlertsOverParent() {
        int count = 0;
        for (const auto& view : parent->view()->subviews())
            count += std::dynamic_pointer_cast<QZTapAlertView>(view) != nullptr;
        return count;
    }
    // The HTML grid presented over the parent in child mode (links held back).
    std::shared_ptr<QZHTMLAppsGridViewController> openHtmlGrid() {
        htmlGrid();
        window();
        // The false is what canOpenExternalLinks() later reports on the page. A refusal and a
        // screen of another class both come back as nullptr, so one assertion in the caller covers
        // both.
        if (!QZAppsGridUtils::showQZGridOnViewController(parent, false, [] {}))
            return nullptr;
        runFor(0.5);
        return std::dynamic_pointer_cast<QZHTMLAppsGridViewController>(parent->presentedViewController());
    }
    // The first gate among the screen's direct subviews. A nullptr serves both as "already
    // removed" and as "never added".
    static std::shared_ptr<QZChildModeInstructionsControl> gateOver(platform::ViewController& screen) {
        for (const auto& view : screen.view()->subviews())
            if (auto gate = std::dynamic_pointer_cast<QZChildModeInstructionsControl>(view))
                return gate;
        return nullptr;
    }
};

TEST_F(GridHelpersTest, TheHtmlGridWinsOnlineAndOfflineGivesTheMessageNotTheNativeGrid) {
    htmlGrid();
    window();
    int blocks = 0;
    const auto block = [&] { ++blocks; };

    // A modal up wins even over the offline message.
    reach->setStatus(platform::NetworkStatus::None);
    // Any controller will do as the modal. The call returns false and adds no alert, although the
    // network is down too, which shows the modal is checked first.
    parent->presentViewController(platform::ViewController::create(), false);
    runFor(0.1);
    EXPECT_FALSE(QZAppsGridUtils::showQZGridOnViewController(parent, true, block));
    EXPECT_EQ(tapAlertsOverParent(), 0);
    parent->dismissViewControllerAnimated(false);
    runFor(0.1);

    // The same call with the modal gone: still false, but now with one alert, and the block is not
    // run on a refusal.
    EXPECT_FALSE(QZAppsGridUtils::showQZGridOnViewController(parent, true, block));
    EXPECT_EQ(parent->presentedViewController(), nullptr) << "no native grid in its place";
    ASSERT_EQ(tapAlertsOverParent(), 1);
    EXPECT_EQ(blocks, 0);

    reach->setStatus(platform::NetworkStatus::Wifi);
    for (const bool external : {true, false}) {
        SCOPED_TRACE(external);
        ASSERT_TRUE(QZAppsGridUtils::showQZGridOnViewController(parent, external, block));
        auto page = std::dynamic_pointer_cast<QZHTMLAppsGridViewController>(parent->presentedViewController());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->modalTransitionStyle(), platform::ModalTransitionStyle::crossDissolve);
        EXPECT_EQ(page->canOpenExternalLinks(), external);
        // The count of blocks is read after the loop, so the test asks for one run per opening
        // without fixing whether it comes while the page appears or when it leaves.
        runFor(0.5);
        parent->dismissViewControllerAnimated(false);
        runFor(0.1);
    }
    EXPECT_EQ(blocks, 2);
}

TEST_F(GridHelpersTest, TheChildModeGateFadesInOverTheHtmlGridAndConfirmOrCancelEndsIt) {
    // The field opened holds the urls expected from this case alone, and gridStaysUp tells whether
    // the page is still presented after the gate has gone.
    struct Case {
        const char* name;
        std::string url;
        bool confirm;
        std::vector<std::string> opened;
        bool gridStaysUp;
    };
    const Case cases[] = {
        {"confirm opens the link and the grid closes", "https://apps.example/qzpuppy", true,
         {"https://apps.example/qzpuppy"}, false},
        {"confirm without a link only removes the gate", "", true, {}, true},
        {"cancel closes the grid", "https://apps.example/qzpuppy", false, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = openHtmlGrid();
        ASSERT_NE(grid, nullptr);
        // The opener keeps its urls from case to case. The first case adds one, so the later cases
        // must compare just the tail past this mark to see their own empty result.
        const std::size_t openedBefore = opener->openedUrls().size();

        auto gate = QZAppsGridUtils::showChildModeLinkOpenWithUrl(c.url, grid);
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(gateOver(*grid), gate);
        EXPECT_EQ(gate->switchText(), "Want to proceed?\nSwitch this to ON:") << "the universal gate";
        // Half the alpha after 0.25 s means a fade of about 0.5 s; the tolerance of 0.1 allows for
        // the frame the clock stops on. The next 0.3 s bring the total to 0.55 s, past the end.
        runFor(0.25);
        EXPECT_NEAR(gate->presentation().alpha, 0.5, 0.1) << "halfway through the fade";
        runFor(0.3);
        EXPECT_EQ(gate->presentation().alpha, 1);

        if (c.confirm)
            tapCentre(gate->childFriendlyModeSwitch());
        else
            platform::tapAt(window(), {4, 4}); // the dimmed edge: the gate's background button
        runFor(0.5);
        EXPECT_EQ(gateOver(*grid), nullptr);
        const std::vector<std::string> opened(opener->openedUrls().begin() + static_cast<long>(openedBefore),
                                              opener->openedUrls().end());
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(parent->presentedViewController() == grid, c.gridStaysUp);
        // Left up, this grid would count as a modal and openHtmlGrid would return nullptr in the
        // next case.
        if (c.gridStaysUp) {
            parent->dismissViewControllerAnimated(false);
            runFor(0.1);
        }
    }
}

TEST_F(GridHelpersTest, TheGateIsOnlyForTheHtmlGrid) {
    cached(documentWith({{"g", plainItems("qza", 4)}}));
    auto native = openGrid();
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(QZAppsGridUtils::showChildModeLinkOpenWithUrl("https://apps.example/x", native), nullptr);
    // Checked apart from the return value: the refusal must come before anything is added to the
    // native screen's view.
    EXPECT_EQ(gateOver(*native), nullptr);
    EXPECT_EQ(QZAppsGridUtils::showChildModeLinkOpenWithUrl("https://apps.example/x", nullptr), nullptr);
}

} // namespace
} // namespace gridui_test
