/*
 * Tests the about screen and the pages it opens by driving the controllers and views in a window
 * whose root is a recording scene. A small grid document supplies the shop and website addresses,
 * and with them which big buttons exist, so a test loads its grid before it creates or opens the
 * screen. QZAboutUtils presents a navigation controller on the scene, the about screen is that
 * controller's first entry, and a web page is presented over the navigation controller; the
 * fixture's accessors walk the same chain and answer null where it ends. Changes to the screen are
 * settled before they are checked, except where the moment before settling is itself the point.
 * The later link tests add a loopback server and tap at computed places on a rendered page.
 */
#include "SceneStandIn.h"
#include "ScreensFixture.h"

#include "shell/about/QZAboutUtils.h"
#include "shell/about/QZAboutViewController.h"
#include "shell/about/QZAboutWebViewController.h"
#include "shell/net/QZAppUrlUtils.h"
#include "shell/about/QZBigAboutButton.h"
#include "shell/widgets/QZChildModeBubble.h"
#include "shell/widgets/QZLabel.h"
#include "shell/settings/QZSettingsViewController.h"
#include "shell/overlays/QZTapAlertView.h"
#include "shell/ShellConstants.h"
#include "shell/VessioAppDelegate.h"

#include "marketing/grid/QZAppsGrid.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/data/Url.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/servers/LoopbackHttpServer.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/Switch.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>

namespace {

using Kind = platform::DeviceProfile::Kind;
using platform::WebViewNavigationType;

// The two addresses a grid may carry: infoShopUrl gives the "Toys" button and infoWebsiteUrl the
// "My website" button.
constexpr const char* kBothAddresses =
    R"({"infoShopUrl":"http://127.0.0.1/shop","infoWebsiteUrl":"http://127.0.0.1/web"})";
// The website address is present but is the number 7 and no string, which has to count as missing:
// the tests expect no website button and no page for it.
constexpr const char* kToysOnly = R"({"infoShopUrl":"http://127.0.0.1/shop","infoWebsiteUrl":7})";
constexpr const char* kWebsiteOnly = R"({"infoWebsiteUrl":"http://127.0.0.1/web"})";
constexpr const char* kNoAddresses = R"({})";

// Puts a recording scene in the window and wraps the ways to open the about screen on it. The
// accessors look the controllers up afresh at each call, so they follow what is presented now and
// answer null once it is gone.
class AboutFixture : public ScreensFixture {
protected:
    void SetUp() override {
        // The base comes first, because the window used below belongs to it.
        ScreensFixture::SetUp();
        scene_ = std::make_shared<SceneStandIn>();
        window()->setRootViewController(scene_);
        settle();
    }
    // Writes the document and has the shared grid read it back. The shared grid outlives a single
    // screen, so a loop over several grids calls this before it makes the next screen.
    void useGrid(const char* json) {
        writeGrid(json);
        QZAppsGrid::sharedAppsGrid()->loadCachedGrid();
    }
    // An about screen with its view loaded over the grid.
    std::shared_ptr<QZAboutViewController> loadedAbout(const char* grid) {
        useGrid(grid);
        auto about = QZAboutViewController::create();
        // Called for its effect: the view and its buttons get built without the screen being
        // presented.
        about->view();
        return about;
    }
    std::shared_ptr<platform::NavigationController> aboutNavigation() const {
        // The cast gives null both when nothing is presented and when something other than a
        // navigation controller is.
        return std::dynamic_pointer_cast<platform::NavigationController>(scene_->presentedViewController());
    }
    std::shared_ptr<QZAboutViewController> about() const {
        auto navigation = aboutNavigation();
        // The about screen is the root of the stack, so front() still finds it while the settings
        // are pushed on top of it.
        return navigation
                   ? std::dynamic_pointer_cast<QZAboutViewController>(navigation->viewControllers().front())
                   : nullptr;
    }
    // Goes through the same entry point as the app, with an optional item to open at once. The
    // result is null if no about screen came up, so callers assert on it before they go on.
    std::shared_ptr<QZAboutViewController> openAbout(std::optional<std::string> item = std::nullopt) {
        QZAboutUtils::showAboutViewOnController(scene_, std::move(item));
        settle();
        return about();
    }
    // The about screen's "My website" page at the address, opened by its button while online.
    std::shared_ptr<platform::WebView> openWebsite(const std::string& url) {
        // The address is pasted into the JSON as it is, so it must hold no quote or backslash. The
        // temporary string lives until useGrid returns, which is long enough for its c_str().
        useGrid(("{\"infoWebsiteUrl\":\"" + url + "\"}").c_str());
        setOnline(true);
        auto about = openAbout();
        if (about)
            tapView(about->websiteButton());
        // Null when the screen or its page did not open; the tests assert on that instead of
        // crashing here.
        return page() ? page()->webView() : nullptr;
    }
    // The page the about screen shows, if any.
    std::shared_ptr<QZAboutWebViewController> page() const {
        auto navigation = aboutNavigation();
        // A page is presented by the navigation controller and not pushed on it, so it is looked
        // for there and not among viewControllers().
        return navigation ? std::dynamic_pointer_cast<QZAboutWebViewController>(
                                navigation->presentedViewController())
                          : nullptr;
    }

    std::shared_ptr<SceneStandIn> scene_;
};

// The device kind is a template argument, so each alias below is a suite of its own with one
// device and the name in TEST_F picks it.
template <Kind K> class OnDevice : public AboutFixture {
protected:
    Kind deviceKind() const override { return K; }
};
using AboutPhoneTest = OnDevice<Kind::Phone>;
using AboutFourInchTest = OnDevice<Kind::RetinaPhone4Inch>;
using AboutTabletTest = OnDevice<Kind::Pad>;

// Searches the view and then its subviews, depth first, and stops at the first hit. The text must
// match a label in full, and hidden labels count too.
bool showsText(const platform::View& view, const std::string& text) {
    if (auto label = dynamic_cast<const platform::Label*>(&view); label && label->text() == text)
        return true;
    for (const auto& child : view.subviews())
        if (showsText(*child, text))
            return true;
    return false;
}

// Expected tops of the big buttons for one grid, in points. An empty toys or website value means
// that the button must not exist at all. The content height is the how-to-play top plus one
// button, as in 283 + 84 = 367.
struct ColumnCase {
    const char* grid;
    std::optional<double> toys;
    std::optional<double> website;
    double howToPlay;
    double contentHeight;
};

void checkColumn(AboutFixture& fixture, const QZAboutViewController& about, const ColumnCase& c,
                 double left) {
    (void)fixture;
    // Presence is settled first, so the frames below are not read through a null button. A failed
    // ASSERT here leaves this helper but not the calling test, which goes on with its next case.
    ASSERT_EQ(about.toysButton() != nullptr, c.toys.has_value());
    ASSERT_EQ(about.websiteButton() != nullptr, c.website.has_value());
    if (c.toys) {
        EXPECT_EQ(about.toysButton()->frame().origin, (platform::Point{left, *c.toys}));
    }
    if (c.website) {
        EXPECT_EQ(about.websiteButton()->frame().origin, (platform::Point{left, *c.website}));
    }
    EXPECT_EQ(about.htpButton()->frame().origin, (platform::Point{left, c.howToPlay}));
    EXPECT_EQ(about.scrollView()->contentSize().height, c.contentHeight);
}

// With both addresses the tops are one button apart: 115, 199, 283. If one or both are missing the
// column starts half a button lower, 115 + 42 = 157, and the buttons that are left follow without
// a gap. The drop is the same for one missing address as for two.
TEST_F(AboutPhoneTest, BigButtonsStackFrom115AndDropHalfAButtonWhenAnAddressIsMissing) {
    // The how-to-play image is 84 points high on a phone.
    const ColumnCase cases[] = {
        {kBothAddresses, 115, 199, 283, 367},
        {kToysOnly, 157, std::nullopt, 241, 325},
        {kWebsiteOnly, std::nullopt, 157, 241, 325},
        {kNoAddresses, std::nullopt, std::nullopt, 157, 241},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        auto about = loadedAbout(c.grid);
        checkColumn(*this, *about, c, 10);
        EXPECT_EQ(about->htpButton()->label()->text(), "How to play");
    }
}

// Fixed frames of the smallest phone: the scroll view starts at 40 and ends at 40 + 440 = 480. The
// switch is centred in its panel by (50 - 31) / 2 = 9.5, and its right edge at 231 + 51 = 282
// leaves 18 points.
TEST_F(AboutPhoneTest, PhoneLayoutOfCloseButtonRowsScrollViewAndFooter) {
    auto about = loadedAbout(kBothAddresses);
    EXPECT_EQ(about->scrollView()->frame(), (platform::Rect{0, 40, 320, 440}));
    EXPECT_EQ(about->scrollView()->contentSize().width, 320);
    EXPECT_EQ(about->footer()->frame(), (platform::Rect{0, 410, 320, 65}));
    EXPECT_FALSE(about->footer()->isOpaque());
    EXPECT_FALSE(about->footer()->scrollView()->isScrollEnabled());
    // The switch sits at the right of the 300 x 50 panel, centred.
    EXPECT_EQ(about->childModeSwitch()->frame(), (platform::Rect{231, 9.5, 51, 31}));
    EXPECT_EQ(about->toysButton()->label()->text(), "Toys");
    EXPECT_EQ(about->websiteButton()->label()->text(), "My website");
    EXPECT_EQ(about->htpButton()->label()->frame(), (platform::Rect{18, 12, 124, 60}));
    // The footer loads the packaged page from the bundle.
    runUntilIdle();
    EXPECT_THAT(about->footer()->loadedHTML(), testing::HasSubstr("<"));
    // The base address is the bundle folder with its closing slash. Without the slash, relative
    // addresses in the page would resolve against the folder above.
    EXPECT_EQ(about->footer()->baseURL(),
              platform::Url::fileUrl(std::string(TUFTIN_TEST_BUNDLE_DIR) + "/").absoluteString());
}

// The same rule as on the smaller phone from a start of 160: with no address the how-to-play
// button stands at 160 + 42 = 202.
TEST_F(AboutFourInchTest, ColumnStartsAt160AndTheBackgroundFillsTheScreen) {
    const ColumnCase cases[] = {
        {kBothAddresses, 160, 244, 328, 412},
        {kNoAddresses, std::nullopt, std::nullopt, 202, 286},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        auto about = loadedAbout(c.grid);
        checkColumn(*this, *about, c, 10);
        EXPECT_EQ(about->scrollView()->frame(), (platform::Rect{0, 60, 320, 528}));
        EXPECT_EQ(about->footer()->frame(), (platform::Rect{0, 498, 320, 65}));
    }
}

// Here half a button is 50 points, so the column drops from 150 to 200. The second part presents
// the screen for real, because the sheet style and the transitions belong to the navigation
// controller, which loadedAbout does not make.
TEST_F(AboutTabletTest, ColumnStartsAt150InATabletFormSheet) {
    // The how-to-play image is 100 points high on a tablet.
    const ColumnCase cases[] = {
        {kBothAddresses, 150, 250, 350, 450},
        {kWebsiteOnly, std::nullopt, 200, 300, 400},
        {kNoAddresses, std::nullopt, std::nullopt, 200, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        auto about = loadedAbout(c.grid);
        checkColumn(*this, *about, c, 20);
        EXPECT_EQ(about->footer()->frame(), (platform::Rect{0, 540, 540, 80}));
    }

    auto shown = openAbout();
    auto navigation = aboutNavigation();
    ASSERT_NE(navigation, nullptr);
    EXPECT_EQ(navigation->modalPresentationStyle(), platform::ModalPresentationStyle::formSheet);
    EXPECT_EQ(navigation->modalTransitionStyle(), platform::ModalTransitionStyle::flipHorizontal);
    // The sheet flips in but dissolves out, so closing has to change the transition before the
    // dismissal runs. The style is read before settling, and the local pointer keeps the
    // controller alive after the scene has let go of it.
    QZAboutUtils::closeAboutViewController(scene_);
    EXPECT_EQ(navigation->modalTransitionStyle(), platform::ModalTransitionStyle::crossDissolve);
    settle();
    EXPECT_EQ(scene_->presentedViewController(), nullptr);
}

// The phone's counterpart to the tablet's form sheet: full screen, with the bar hidden. Without an
// item nothing is left to open and no page appears.
TEST_F(AboutFourInchTest, PresentedInABarHiddenNavigationControllerWithTheSceneAsDelegate) {
    auto about = openAbout();
    ASSERT_NE(about, nullptr);
    auto navigation = aboutNavigation();
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(navigation->modalPresentationStyle(), platform::ModalPresentationStyle::fullScreen);
    // The cast turns the scene into the delegate interface, so two pointers of the same type are
    // compared.
    EXPECT_EQ(about->delegate(), std::static_pointer_cast<QZAboutViewControllerDelegate>(scene_));
    EXPECT_EQ(about->itemIdToOpen(), std::nullopt);
    EXPECT_EQ(page(), nullptr);
}

TEST_F(AboutFourInchTest, ALaunchItemOpensItsPageOnceWhenItCan) {
    struct Case {
        const char* item;
        const char* grid;
        bool online;
        std::optional<std::string> title;
        std::optional<std::string> url;
        bool offlineAlert;
    };
    // An empty title means that no page may open. A title without an address means the packaged
    // how-to-play page, which opens offline too. The last case names an item that opens no page,
    // and it must pass without an alert.
    const Case cases[] = {
        {"shop", kNoAddresses, true, std::nullopt, std::nullopt, false},
        {"shop", kBothAddresses, true, "Toys", "http://127.0.0.1/shop", false},
        {"shop", kBothAddresses, false, std::nullopt, std::nullopt, true},
        {"web", kToysOnly, true, std::nullopt, std::nullopt, false},
        {"web", kWebsiteOnly, true, "My website", "http://127.0.0.1/web", false},
        {"howtoplay", kNoAddresses, false, "How to play", std::nullopt, false},
        {"settings", kBothAddresses, true, std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.grid);
        useGrid(c.grid);
        setOnline(c.online);
        auto about = openAbout(c.item);
        ASSERT_NE(about, nullptr);
        // The item is used up in each of these cases, also when it opened nothing; otherwise the
        // screen could try it again the next time it appears.
        EXPECT_EQ(about->itemIdToOpen(), std::nullopt);
        auto shown = page();
        ASSERT_EQ(shown != nullptr, c.title.has_value());
        if (shown) {
            EXPECT_EQ(shown->title(), *c.title);
            if (c.url) {
                EXPECT_EQ(shown->webView()->currentURL(), *c.url);
            } else {
                // The packaged page has no address in the table, so it is recognised by having
                // been given some markup.
                EXPECT_THAT(shown->webView()->loadedHTML(), testing::HasSubstr("<"));
            }
            EXPECT_EQ(shown->isAboutScreen(), !c.url.has_value());
        }
        EXPECT_EQ(visibleAlert() != nullptr, c.offlineAlert);
        if (c.offlineAlert) {
            EXPECT_EQ(visibleAlert()->message(), "No internet connection");
            EXPECT_EQ(visibleAlert()->title(), "");
            ASSERT_TRUE(tapButton("OK"));
        }
        // Appearing again (back from the page) opens nothing more.
        if (shown) {
            // A page's close block takes the about screen down as well. It is emptied first, so
            // that just the page goes and the about screen beneath it appears a second time.
            shown->setOnCloseBlock({});
            aboutNavigation()->dismissViewControllerAnimated(false);
            settle();
            EXPECT_EQ(page(), nullptr);
        }
        QZAboutUtils::closeAboutViewController(scene_);
        settle();
        // The next case presents on the same scene, so a screen left over stops the test here
        // instead of spoiling the cases after it.
        ASSERT_EQ(scene_->presentedViewController(), nullptr);
    }
}

TEST_F(AboutFourInchTest, InfoRouteRunsTheBlockFirstThenOpensTheAboutScreenAtItsItem) {
    useGrid(kBothAddresses);
    struct Case {
        const char* url;
        std::optional<std::string> title;
    };
    for (const Case& c : {Case{"tuftin://info/web", "My website"}, Case{"tuftin://info", std::nullopt}}) {
        SCOPED_TRACE(c.url);
        // Starts as true so that a block which never ran fails the check below as well as one that
        // ran too late.
        bool presentedWhenBlockRan = true;
        ASSERT_TRUE(QZAppUrlUtils::openAppUrl(*platform::Url::parse(c.url), scene_, [&] {
            presentedWhenBlockRan = scene_->presentedViewController() != nullptr;
        }));
        EXPECT_FALSE(presentedWhenBlockRan);
        settle();
        ASSERT_NE(about(), nullptr);
        EXPECT_EQ(page() ? std::optional<std::string>(page()->title()) : std::nullopt, c.title);
        // Either way a single close must lead back to the scene: the page's close also closes the
        // about screen under it.
        if (page())
            page()->close();
        else
            about()->close();
        settle();
        EXPECT_EQ(scene_->presentedViewController(), nullptr);
    }
}

// Offline, the toys button answers with an alert and no page, while the packaged how-to-play page
// opens without one.
TEST_F(AboutFourInchTest, ToysNeedTheNetworkWhileHowToPlayDoesNot) {
    useGrid(kBothAddresses);
    setOnline(false);
    auto about = openAbout();
    about->toysButtonTouched();
    settle();
    EXPECT_EQ(page(), nullptr);
    ASSERT_NE(visibleAlert(), nullptr);
    EXPECT_EQ(visibleAlert()->message(), "No internet connection");
    // The alert has to be gone before the next tap, and the later check for no alert relies on it
    // too.
    ASSERT_TRUE(tapButton("OK"));

    tapView(about->htpButton());
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->title(), "How to play");
    EXPECT_EQ(visibleAlert(), nullptr);
}

// Closing the page by its button ends the whole about screen and logs one event. In child mode the
// scene is first asked for the instruction and then told of the close; comparing the whole list
// checks that order.
TEST_F(AboutFourInchTest, ClosingAPageClosesTheAboutScreenWithTheChildModeInstruction) {
    for (bool childMode : {true, false}) {
        SCOPED_TRACE(childMode);
        // The scene keeps recording through both rounds, so the list is emptied to hold just this
        // round's calls.
        scene_->calls.clear();
        VessioAppDelegate::getDelegate()->setChildMode(childMode);
        auto about = openAbout("howtoplay");
        ASSERT_NE(page(), nullptr);
        // Counted after the screen has opened, so that the one extra event must come from the
        // close.
        const auto before = events("AboutScreen").size();
        // The button is found by its place, third in the page view's first subview; a change to
        // that order breaks this line and the same line in the server test.
        tapView(page()->view()->subviews().front()->subviews()[2]); // the close button
        EXPECT_EQ(scene_->calls, childMode ? (std::vector<std::string>{"instruction", "close"})
                                           : std::vector<std::string>{"close"});
        EXPECT_EQ(scene_->presentedViewController(), nullptr);
        auto closes = events("AboutScreen");
        ASSERT_EQ(closes.size(), before + 1);
        EXPECT_EQ(closes.back().parameters, (platform::Dictionary{{"clicked", "close"}}));
    }
}

// A 404 that brings a body is shown like a page, with its own title and status, and not replaced
// by the load-failed message.
TEST_F(AboutFourInchTest, AServersErrorPageIsShownWithoutItsSpinnerAndItsCloseReturnsToTheScene) {
    platform::testing::LoopbackHttpServer server;
    for (const char* path : {"/shop", "/web"})
        server.get(path, [](const auto&, auto& res) {
            res.status = 404;
            res.set_content("<title>Not found</title><h1>Nothing at this address</h1>", "text/html");
        });
    server.start();
    useGrid(("{\"infoShopUrl\":\"" + server.url("/shop") + "\",\"infoWebsiteUrl\":\"" + server.url("/web") +
             "\"}")
                .c_str());
    setOnline(true);
    struct Case {
        const char* title;
        const char* path;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        std::shared_ptr<QZBigAboutButton> (*button)(const QZAboutViewController&);
    };
    const Case cases[] = {
        {"Toys", "/shop", [](const QZAboutViewController& a) { return a.toysButton(); }},
        {"My website", "/web", [](const QZAboutViewController& a) { return a.websiteButton(); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto about = openAbout();
        ASSERT_NE(about, nullptr);
        tapView(c.button(*about));
        ASSERT_NE(page(), nullptr);
        EXPECT_EQ(page()->title(), c.title);
        auto web = page()->webView();
        // Both halves are needed: before the request goes out the view may not be loading yet, and
        // once the server has been hit the answer may still be on its way.
        ASSERT_TRUE(platform::testing::runMainLoopUntil(
            [&] { return server.hits(c.path) > 0 && !web->isLoading(); }));
        settle();
        EXPECT_TRUE(page()->loadIndicator()->isHidden()) << "the spinner stops once the error page is in";
        EXPECT_EQ(web->pageTitle(), "Not found");
        EXPECT_EQ(web->httpStatusCode(), 404);
        tapView(page()->view()->subviews().front()->subviews()[2]); // the close button
        EXPECT_EQ(scene_->presentedViewController(), nullptr);
    }
}

// A page that fails (here an answer without a body) stops the spinner, which turned for good
// before, and the sheet says so in its place.
TEST_F(AboutFourInchTest, AFailedPageStopsItsSpinnerAndSaysSo) {
    platform::testing::LoopbackHttpServer server;
    // The same status as in the test above but with an empty body: that is what turns the answer
    // into a failed load.
    server.get("/web", [](const auto&, auto& res) { res.status = 404; });
    server.start();
    auto web = openWebsite(server.url("/web"));
    ASSERT_NE(web, nullptr);
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return server.hits("/web") > 0 && !web->isLoading(); }));
    settle();
    EXPECT_TRUE(page()->loadIndicator()->isHidden()) << "the spinner turns on after the load failed";
    EXPECT_FALSE(page()->loadIndicator()->isAnimating());
    EXPECT_FALSE(web->messageLabel()->isHidden());
    EXPECT_EQ(web->messageLabel()->text(), platform::WebView::kLoadFailedMessage);
}

// The page is never presented here; its block has to run at the first close() and not at the
// second.
TEST_F(AboutFourInchTest, APageClosesOnce) {
    auto web = QZAboutWebViewController::create("Toys");
    int closes = 0;
    web->setOnCloseBlock([&] { ++closes; });
    web->close();
    web->close();
    EXPECT_EQ(closes, 1);
}

// Each flip must reach the app delegate at once and post one notification, so two flips give two
// posts and bring child mode back to off.
TEST_F(AboutFourInchTest, TheSwitchSetsChildModeAtEveryFlip) {
    int posts = 0;
    platform::NotificationCenter::defaultCenter().addObserver(
        kQZSettingChangedNotification, nullptr, [&](const platform::Notification&) { ++posts; });
    auto about = openAbout();
    EXPECT_FALSE(about->childModeSwitch()->isOn());
    tapView(about->childModeSwitch());
    EXPECT_TRUE(VessioAppDelegate::getDelegate()->childMode());
    tapView(about->childModeSwitch());
    EXPECT_FALSE(VessioAppDelegate::getDelegate()->childMode());
    EXPECT_EQ(posts, 2);
    // Setting the same value again writes nothing.
    VessioAppDelegate::getDelegate()->setChildMode(false);
    EXPECT_EQ(posts, 2);
}

// The bar is hidden on the about screen and shown for the settings pushed over it. Both moves are
// settled before the bar is read, as the pop is animated.
TEST_F(AboutFourInchTest, SettingsArePushedWithTheBarWhichHidesAgainOnTheWayBack) {
    auto about = openAbout();
    about->settingsPressed();
    settle();
    auto navigation = aboutNavigation();
    EXPECT_NE(std::dynamic_pointer_cast<QZSettingsViewController>(navigation->topViewController()), nullptr);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    navigation->popViewControllerAnimated(true);
    settle();
    EXPECT_TRUE(navigation->isNavigationBarHidden());
}

TEST_F(AboutFourInchTest, LinksOpenOutsideOrInPlaceByPageAndMark) {
    struct Case {
        bool howToPlay;
        const char* url;
        WebViewNavigationType type;
        bool outside;
    };
    // An address marked qzbrowser=true, in capitals or not, goes outside from either kind of page
    // and for either navigation type. Without the mark a shop page keeps a clicked link, while the
    // how-to-play page sends it outside and still loads its own packaged file.
    const Case cases[] = {
        {false, "http://shop.example/item?QZBrowser=TRUE", WebViewNavigationType::linkClicked, true},
        {false, "http://shop.example/item?qzbrowser=true", WebViewNavigationType::other, true},
        {false, "http://shop.example/item", WebViewNavigationType::linkClicked, false},
        {true, "http://maker.example/help", WebViewNavigationType::linkClicked, true},
        {true, "file:///bundle/about.html", WebViewNavigationType::other, false},
        {true, "http://maker.example/?qzbrowser=true", WebViewNavigationType::other, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto web = QZAboutWebViewController::create("Page");
        web->setIsAboutScreen(c.howToPlay);
        // The opener's list grows from case to case, so the check is on its growth and not on its
        // length.
        const auto opened = opener_->openedUrls().size();
        // The answer is whether the web view should load the address itself, so it must be false
        // exactly when the address went outside.
        EXPECT_EQ(web->shouldStartLoadWithRequest(*web->webView(), c.url, c.type), !c.outside);
        EXPECT_EQ(opener_->openedUrls().size(), opened + (c.outside ? 1 : 0));
        if (c.outside) {
            EXPECT_EQ(opener_->openedUrls().back(), c.url);
        }
    }

    // A followed link on the shop page loads in place.
    useGrid(kBothAddresses);
    openAbout("shop");
    ASSERT_NE(page(), nullptr);
    page()->webView()->followLink("http://127.0.0.1/shop/kitten");
    settle();
    EXPECT_EQ(page()->webView()->currentURL(), "http://127.0.0.1/shop/kitten");
}

TEST_F(AboutFourInchTest, FooterLinksOpenOutside) {
    auto about = openAbout();
    auto footer = about->footer();
    footer->followLink("http://maker.example/privacy");
    settle();
    EXPECT_EQ(opener_->openedUrls(), std::vector<std::string>{"http://maker.example/privacy"});
    // Handing the link to the opener is half the rule; the footer must also stay on its own page.
    // A file address, by contrast, is allowed to load in it.
    EXPECT_NE(footer->currentURL(), "http://maker.example/privacy");
    EXPECT_EQ(about->shouldStartLoadWithRequest(*footer, "file:///x.html", WebViewNavigationType::other),
              true);
}

// On a tablet a finished how-to-play load runs one script that sets the body's class. The reload
// must run it again, because a newly loaded document has lost the class.
TEST_F(AboutTabletTest, EachFinishedHowToPlayLoadGetsTheTabletClass) {
    openAbout("howtoplay");
    auto shown = page();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->loadIndicator()->isHidden());
    EXPECT_EQ(shown->webView()->evaluatedScripts(),
              std::vector<std::string>{"document.getElementsByTagName('body')[0].className='ipad'"});
    shown->webView()->reload();
    settle();
    EXPECT_EQ(shown->webView()->evaluatedScripts().size(), 2u);
}

// The page is loaded by hand, without being presented, to watch the indicator from its start. It
// spins as soon as the view exists and before any content is asked for.
TEST_F(AboutFourInchTest, PagesOnAPhoneGetNoScriptAndHideTheirIndicatorOnceLoaded) {
    auto web = QZAboutWebViewController::create("How to play");
    web->setIsAboutScreen(true);
    web->view();
    ASSERT_NE(web->loadIndicator(), nullptr);
    EXPECT_TRUE(web->loadIndicator()->isAnimating());
    // Kept to show that finishing the load hides this very indicator and does not swap it for
    // another.
    auto shown = web->loadIndicator();
    web->webView()->loadHTMLString("<p>hi</p>", "file:///");
    settle();
    EXPECT_EQ(web->loadIndicator(), shown);
    EXPECT_TRUE(shown->isHidden());
    EXPECT_FALSE(shown->isAnimating());
    // The page is marked as the how-to-play page just as on the tablet, so the missing script is
    // due to the device.
    EXPECT_TRUE(web->webView()->evaluatedScripts().empty());
}

// A packaged page the bundle lacks, or cannot read (a folder in its place), is no empty sheet:
// the footer and the how-to-play page say they could not be loaded, in the user's language.
TEST_F(AboutFourInchTest, MissingOrUnreadablePackagedPagesSayTheyCouldNotBeLoadedInTheUsersLanguage) {
    const std::pair<const char*, const char*> languages[] = {
        {"en", "This page could not be loaded."}, {"de", "Diese Seite konnte nicht geladen werden."}};
    // Four rounds, two languages by two kinds of damage, each with a bundle folder of its own that
    // is removed at the end of its round.
    for (const auto& [language, says] : languages)
        for (const bool unreadable : {false, true}) {
            SCOPED_TRACE(std::string(language) + (unreadable ? ", unreadable" : ", missing"));
            // A bundle of the string tables alone, with folders for pages when they are unreadable.
            platform::testing::ScratchFolder bundle;
            for (const char* folder : {"en.lproj", "de.lproj"}) {
                std::filesystem::create_directories(bundle.file(folder));
                // The string tables are copied because the message is looked up in the user's
                // language; the bundle lacks nothing but the pages.
                std::filesystem::copy_file(std::string(TUFTIN_TEST_BUNDLE_DIR) + "/" + folder +
                                               "/Localizable.strings",
                                           bundle.file(std::string(folder) + "/Localizable.strings"));
            }
            if (unreadable)
                for (const char* page : {"about.html", "footer.html"})
                    std::filesystem::create_directories(bundle.file(page));
            // The current profile is copied, changed and set again. Language and bundle path hold
            // for the whole process and must be in place before the screen opens and loads its
            // pages.
            auto profile = platform::DeviceProfile::current();
            profile.setPreferredLanguages({language});
            platform::DeviceProfile::setCurrent(profile);
            platform::Bundle::setMainPath(bundle.path().string());

            auto about = openAbout("howtoplay");
            ASSERT_NE(about, nullptr);
            ASSERT_NE(page(), nullptr);
            // The footer and the page load separately, so each has to show the message itself.
            for (const auto& web : {about->footer(), page()->webView()}) {
                EXPECT_FALSE(web->isLoading());
                EXPECT_FALSE(web->messageLabel()->isHidden());
                EXPECT_EQ(web->messageLabel()->text(), says);
            }
            EXPECT_TRUE(page()->loadIndicator()->isHidden());
            // The words are on the page's sheet.
            const auto sheet = platform::Compositor::renderView(*page()->webView(), 2);
            // Counts pixels that are more than half opaque: the top byte of a pixel is its
            // opacity. A label can hold the right text and still not be drawn, which the checks
            // above would not notice.
            int ink = 0;
            for (int y = 0; y < sheet->pixelHeight(); ++y)
                for (int x = 0; x < sheet->pixelWidth(); ++x)
                    ink += (sheet->pixelAt(x, y) >> 24) > 128 ? 1 : 0;
            EXPECT_GT(ink, 200) << "the message is not drawn";
            page()->close();
            settle();
            ASSERT_EQ(scene_->presentedViewController(), nullptr);
        }
}

// "My website" as a user meets it: a page of links on a server, each tapped where it shows.
class WebsiteLinksTest : public AboutFourInchTest {
protected:
    // The links, one below the other under a 60-point heading, 50 points each.
    static constexpr const char* kLinks[] = {
        "mailto:hello@tuftin.test",
        "tel:+4930123456",
        "qztuftin://info/howtoplay",
        "javascript:void(0)",
        "/held",
        "/gone",
        "/next",
    };
    // The values are places in kLinks and also rows on the page, so both lists must keep the same
    // order. tapLink computes its point from them.
    enum Link { kMail, kPhone, kOwnScheme, kScript, kHeld, kGone, kNext };

    // The routes are set before the server starts, and the site is opened through the about
    // screen's button as a user would do it. If an ASSERT fails here, the test body does not run.
    void SetUp() override {
        AboutFourInchTest::SetUp();
        server_.get("/site", [](const auto&, auto& res) {
            std::string html = "<title>Site</title><body style='margin:0;background:#fff6e8'>"
                               "<h1 style='margin:0;height:60px;font-size:40px'>Tuftin</h1>";
            // Each link is a block 50 points high and the body has no margin, so the rows lie
            // exactly where tapLink expects them.
            for (const char* link : kLinks)
                html +=
                    std::string("<a href='") + link + "' style='display:block;height:50px'>" + link + "</a>";
            res.set_content(html + "</body>", "text/html");
        });
        server_.get("/held", [this](const auto&, auto& res) {
            // The answer is held back until a test opens the gate, which keeps the page loading
            // for as long as the test needs.
            server_.gate().wait();
            res.set_content("<title>Held</title><p>late</p>", "text/html");
        });
        server_.get("/gone", [](const auto&, auto& res) { res.status = 404; });
        server_.get("/next", [](const auto&, auto& res) {
            res.set_content("<title>Next</title><p>two</p>", "text/html");
        });
        ASSERT_TRUE(server_.start());
        web_ = openWebsite(server_.url("/site"));
        ASSERT_NE(web_, nullptr);
        // The title can arrive before the load has ended, so both are awaited.
        ASSERT_TRUE(platform::testing::runMainLoopUntil(
            [&] { return web_->pageTitle() == "Site" && !web_->isLoading(); }));
        settle();
    }

    // A finger on the link, where the page shows it, and up again: the loop is not run after it
    // lifted (a load under way would hold the manual clock).
    void tapLink(Link link) {
        // Converting the point needs up-to-date frames, so a pending layout is done first.
        window()->layoutIfNeeded();
        // Aims at the middle of the row: kMail is 0 and gives 60 + 25 = 85, kNext is 6 and gives
        // 60 + 300 + 25 = 385. This holds while the page is not scrolled.
        const platform::Point point = web_->convertPointToView({100, 60 + 50.0 * link + 25}, window().get());
        platform::TouchInjector fingers(window());
        const auto finger = fingers.nextFingerId();
        fingers.touchDown(finger, point);
        runFor(platform::TouchInjector::kTapHold);
        fingers.touchUp(finger, point);
    }
    // Draws the web view alone at two pixels per point, so the spinner and the rest of the window
    // cannot show up as changes.
    std::shared_ptr<platform::Image> sheet() const { return platform::Compositor::renderView(*web_, 2); }

    platform::testing::LoopbackHttpServer server_;
    std::shared_ptr<platform::WebView> web_;
};

// Pixels (of every pixel) whose colour or opacity moved by more than a rounding step.
int differingPixels(const platform::Image& a, const platform::Image& b) {
    int differ = 0;
    // Just the area that both images share is compared; a difference in size is not counted.
    for (int y = 0; y < std::min(a.pixelHeight(), b.pixelHeight()); ++y)
        for (int x = 0; x < std::min(a.pixelWidth(), b.pixelWidth()); ++x) {
            const std::uint32_t p = a.pixelAt(x, y), q = b.pixelAt(x, y);
            // Goes through the pixel's four bytes, opacity included. A channel that moves from 100
            // to 124 does not count but one that moves to 125 does, and the break counts a pixel
            // once however many channels moved.
            for (int shift : {0, 8, 16, 24})
                if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > 24) {
                    ++differ;
                    break;
                }
        }
    return differ;
}

// Takes the app delegate's place and notes the addresses routed to the program, answering true for
// handled, so that no screen opens on top of the page under test.
class RecordingAppDelegate : public platform::ApplicationDelegate {
public:
    std::optional<bool> openURL(platform::Application&, const std::string& url, const std::string&,
                                const platform::Value&) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

// A link to what the page cannot show leaves the page as it was, not loading: mail and a phone
// number go to the desktop's opener, the program's own address to the program, a script nowhere.
TEST_F(WebsiteLinksTest, ALinkThePageCannotShowLeavesThePageAsItWasAndGoesWhereItOpens) {
    auto app = std::make_shared<RecordingAppDelegate>();
    // The application is shared by the whole process, so the delegate is kept and put back at the
    // end. The checks in between are EXPECTs, since an ASSERT would leave the test before that.
    const auto before = platform::Application::shared().delegate();
    platform::Application::shared().setDelegate(app);
    struct Case {
        Link link;
        bool desktop;
        bool program;
    };
    for (const Case c : {Case{kMail, true, false}, Case{kPhone, true, false}, Case{kOwnScheme, false, true},
                         Case{kScript, false, false}}) {
        SCOPED_TRACE(kLinks[c.link]);
        // Drawn anew before each tap and compared with a drawing after it; not one pixel may have
        // moved.
        const auto shown = sheet();
        const auto opened = opener_->openedUrls().size();
        const auto routed = app->opened.size();
        tapLink(c.link);
        settle();
        EXPECT_EQ(opener_->openedUrls().size(), opened + (c.desktop ? 1 : 0));
        // back() on an empty list is undefined, so the address is read just when the list has
        // grown; the count above has then already reported the failure.
        if (c.desktop && opener_->openedUrls().size() > opened) {
            EXPECT_EQ(opener_->openedUrls().back(), kLinks[c.link]);
        }
        EXPECT_EQ(app->opened.size(), routed + (c.program ? 1 : 0));
        EXPECT_EQ(web_->currentURL(), server_.url("/site"));
        EXPECT_FALSE(web_->isLoading());
        EXPECT_TRUE(page()->loadIndicator()->isHidden());
        EXPECT_TRUE(web_->messageLabel()->isHidden());
        EXPECT_EQ(differingPixels(*shown, *sheet()), 0) << "the page changed";
    }
    platform::Application::shared().setDelegate(before);
}

// A followed link's load turns the spinner within a frame, however long the server takes; a
// link that fails takes the page before away and leaves the message alone on the sheet.
TEST_F(WebsiteLinksTest, AFollowedLinkTurnsTheSpinnerWithinAFrameAndAFailedOneLeavesOnlyItsMessage) {
    const auto indicator = page()->loadIndicator();
    ASSERT_TRUE(indicator->isHidden());
    // The window and not the web view is drawn here, because the spinner must be seen in front of
    // the page.
    const auto idle = platform::Compositor::renderView(*window(), 2);
    // One turn of the loop, what comes before the next frame (a held answer keeps the manual clock
    // from moving).
    tapLink(kHeld);
    // One turn and no settling: settling would wait for an answer the server is still holding
    // back.
    platform::RunLoop::main().runOnce();
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_FALSE(indicator->isHidden());
    EXPECT_EQ(indicator->window(), window());
    const auto loading = platform::Compositor::renderView(*window(), 2);
    // The spinner's box in window points. Steps of half a point visit each pixel once at two
    // pixels per point.
    platform::Rect sign = indicator->convertRectToView(indicator->bounds(), window().get());
    int changed = 0, points = 0;
    for (double y = sign.minY(); y < sign.maxY(); y += 0.5)
        for (double x = sign.minX(); x < sign.maxX(); x += 0.5) {
            ++points;
            const std::uint32_t p = idle->pixelAt(int(x * 2), int(y * 2)),
                                q = loading->pixelAt(int(x * 2), int(y * 2));
            // Takes the largest change among the three colour channels; opacity is left out.
            int most = 0;
            for (int shift : {0, 8, 16})
                most = std::max(most, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
            changed += most > 48 ? 1 : 0;
        }
    // A spinner covers just part of its box, so a tenth is enough. A box of 20 by 20 points, for
    // example, gives 40 x 40 = 1600 samples and needs more than 160 changed ones.
    EXPECT_GT(changed, points / 10) << "the spinner does not stand out from the page under it";

    // Opened after the loading picture was taken; from here on the held answer can arrive.
    server_.gate().open();
    ASSERT_TRUE(platform::testing::runMainLoopUntil(
        [&] { return web_->pageTitle() == "Held" && !web_->isLoading(); }));
    settle();
    EXPECT_TRUE(indicator->isHidden());

    // Back on the links' page, whose heading fills the sheet's top.
    web_->goBack();
    ASSERT_TRUE(platform::testing::runMainLoopUntil(
        [&] { return web_->pageTitle() == "Site" && !web_->isLoading(); }));
    settle();
    // Counts pixels with any opacity in the first 120 rows, which are the heading's 60 points at
    // two pixels per point.
    auto topInk = [](const platform::Image& image) {
        int inked = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < image.pixelWidth(); ++x)
                inked += (image.pixelAt(x, y) >> 24) > 0 ? 1 : 0;
        return inked;
    };
    // Shows that the heading does ink this strip; without that, the zero expected after the failed
    // load would prove nothing.
    ASSERT_GT(topInk(*sheet()), 1000);
    tapLink(kGone);
    platform::RunLoop::main().runOnce();
    EXPECT_FALSE(indicator->isHidden());
    // The link is tapped once, so exactly one request is expected, and the view must have finished
    // with it.
    ASSERT_TRUE(platform::testing::runMainLoopUntil(
        [&] { return server_.hits("/gone") == 1 && !web_->isLoading(); }));
    settle();
    EXPECT_TRUE(indicator->isHidden());
    EXPECT_FALSE(web_->messageLabel()->isHidden());
    EXPECT_EQ(web_->messageLabel()->text(), platform::WebView::kLoadFailedMessage);
    const auto failed = sheet();
    EXPECT_EQ(topInk(*failed), 0) << "the page before shows under the message";
    // Compared with an empty image of the same size: something must be drawn, and since the top
    // strip is bare it has to be lower down, where the message stands.
    EXPECT_GT(differingPixels(*failed, *platform::Image::filled(failed->pixelWidth(), failed->pixelHeight(),
                                                                platform::Color::clear())),
              200)
        << "the message is not drawn";

    // A link that loads takes the message away.
    web_->reload();
    // The page of links has to be back first, because the next tap aims by its rows.
    ASSERT_TRUE(platform::testing::runMainLoopUntil(
        [&] { return web_->pageTitle() == "Site" && !web_->isLoading(); }));
    tapLink(kNext);
    ASSERT_TRUE(platform::testing::runMainLoopUntil(
        [&] { return web_->pageTitle() == "Next" && !web_->isLoading(); }));
    EXPECT_TRUE(web_->messageLabel()->isHidden());
}

TEST_F(AboutFourInchTest, BubbleCoverSitsLevelWithTheAboutButtonAndClosesOnTouch) {
    auto cover = QZAboutUtils::showAboutChildModeBubbleOnController(scene_, {250, 100, 60, 40});
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->superview(), scene_->view());
    EXPECT_EQ(cover->frame(), scene_->view()->frame());
    // The bubble is the cover's topmost subview, hence the last in the list.
    auto bubble = std::dynamic_pointer_cast<QZChildModeBubble>(cover->subviews().back());
    ASSERT_NE(bubble, nullptr);
    // The bubble image is 60 high: y = 100 + (40 - 60) / 2.
    EXPECT_EQ(bubble->frame(), (platform::Rect{0, 90, 260, 60}));
    EXPECT_EQ(bubble->delegate(), std::static_pointer_cast<QZChildModeBubbleDelegate>(scene_));

    // The tap lands on the cover well below the bubble, which spans 90 to 150. It must reach the
    // scene as one "bubble" call and take the cover off; the local pointer keeps the cover alive
    // for the last check.
    platform::tapAt(window(), {160, 400});
    settle();
    EXPECT_EQ(scene_->calls, std::vector<std::string>{"bubble"});
    EXPECT_EQ(cover->superview(), nullptr);
}

TEST_F(AboutFourInchTest, InstructionAlertExplainsHowToLeaveChildMode) {
    QZAboutUtils::showInfoInstructionAlertOnView(scene_->view());
    // The alert was added last, so it is the scene view's last subview, and it covers the whole
    // view.
    auto alert = std::dynamic_pointer_cast<QZTapAlertView>(scene_->view()->subviews().back());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->frame(), scene_->view()->bounds());
    // The text names the info button by its sign, as the button shows it.
    EXPECT_TRUE(showsText(*alert, "To switch Child Mode to OFF, press the button \u2139 in the app."));
}

} // namespace
