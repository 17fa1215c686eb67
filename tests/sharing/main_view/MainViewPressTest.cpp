/*
 * Presses destination buttons on the main view and checks what follows: an alert, an age question,
 * a logged click, a publish or the rate dialog. Connection state, grid file, stored age and clock
 * are set up before the press they should influence, then simulated time is run until the screen
 * has reacted. The event log tells whether a press went through, since a press stopped by the
 * alert or the age question logs no click. Several tests reuse one fixture for many cases, so each
 * case has to finish its transitions and dismiss its alerts before the next.
 */
#include "MainViewFixture.h"

#include "marketing/MarketingConstants.h"
#include "marketing/MarketingState.h"
#include "marketing/rate/QZRateApp.h"
#include "marketing/rate/QZRateThisAppView.h"

#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/Button.h"

namespace {

// Tells whether some ShareMenuClicked event carries this value under this key. It searches the
// whole list it is given, so a match may stem from an earlier press. The key is looked up and its
// string tested before the value is dereferenced, which lets events without that argument pass by.
bool loggedClick(const std::vector<platform::testing::LoggedEvent>& events, const std::string& key,
                 const std::string& value) {
    for (const auto& e : events)
        if (e.name == "ShareMenuClicked" && e.args.find(key) && e.args.find(key)->string() &&
            *e.args.find(key)->string() == value)
            return true;
    return false;
}

// Counts clicks whatever their arguments, which lets a test prove that a press added none.
std::size_t clicks(const std::vector<platform::testing::LoggedEvent>& events) {
    return static_cast<std::size_t>(std::count_if(events.begin(), events.end(),
                                                  [](const auto& e) { return e.name == "ShareMenuClicked"; }));
}

TEST_F(MainViewTest, OfflineOnlyTheNetworkDestinationsStopAtTheNoInternetAlert) {
    setOnline(false);
    struct Case {
        const char* id;
        const char* title;
        // Null marks a destination that needs the network: its press must end at the alert.
        const char* event; // logged when the press reaches the machine
    };
    const Case cases[] = {{"PHOTOS", "Photos", "library"}, {"MAIL", "Mail", "email"}, {"FB", "Facebook", nullptr},
                          {"TW", "Twitter", nullptr},      {"YT", "YouTube", nullptr}, {"RR", "Renren", nullptr},
                          {"SW", "Sina Weibo", nullptr},   {"TEST", "Test", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Taken before the press, so that clicks logged by earlier cases do not count against this
        // one.
        const auto before = clicks(events());
        auto screen = openScreen({flow(c.id)});
        auto view = screen->mainView();
        press(buttonTitled(*view, c.title));
        runFor(0.1);
        if (c.event) {
            EXPECT_FALSE(view->noInternetAlert());
            EXPECT_TRUE(loggedClick(events(), "video", c.event));
        } else {
            ASSERT_TRUE(view->noInternetAlert());
            EXPECT_EQ(view->noInternetAlert()->title(), "No internet connection");
            EXPECT_EQ(clicks(events()), before);
            // The alert stands over the main view, and the screen has not moved on to another one.
            EXPECT_EQ(screen->currentView(), view);
            ASSERT_TRUE(platform::tapButtonTitled(window(), "OK"));
        }
        // Gives photos and mail time to publish and return, and a dismissed alert time to go,
        // before the next case opens a screen.
        runFor(4);
        EXPECT_TRUE(alerts().empty());
    }
}

TEST_F(MainViewTest, TheNoInternetMessageNamesWhatCannotBeUploaded) {
    setOnline(false);
    struct Case {
        QZShareType type;
        const char* message;
    };
    const Case cases[] = {
        {QZShareType::image, "This image cannot be uploaded because you are currently not connected to the internet. "
                             "Please make sure you have an internet connection and try again."},
        {QZShareType::video, "This video cannot be uploaded because you are currently not connected to the internet. "
                             "Please make sure you have an internet connection and try again."},
        {QZShareType::link, "Please make sure you have an internet connection and try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The flow and the screen get the same share type, so the message fits the case whichever
        // of the two it is taken from.
        auto screen = openScreen({flow("TW", c.type)}, Opening{c.type, false, nullptr});
        press(buttonTitled(*screen->mainView(), "Twitter"));
        const auto shown = alerts();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->message(), c.message);
        EXPECT_EQ(shown[0]->numberOfButtons(), 1);
        ASSERT_TRUE(platform::tapButtonTitled(window(), "OK"));
        // The next round expects exactly one alert, so this one has to be gone by then.
        runFor(0.5);
    }
    // Back online, the same press goes on.
    setOnline(true);
    auto screen = openScreen({flow("TW")});
    press(buttonTitled(*screen->mainView(), "Twitter"));
    // Checked straight after the press, as in the offline loop, where the alert is already up at
    // this point.
    EXPECT_TRUE(alerts().empty());
    EXPECT_TRUE(loggedClick(events(), "video", "twitterTwitVid"));
}

TEST_F(MainViewTest, TheGridDecidesWhetherAnyDestinationButPhotosAsksTheAge) {
    struct Case {
        const char* name;
        // Empty stands for a grid without the setting, which must act like "false".
        std::optional<const char*> ageScreen;
        bool gate;
    };
    // The gated case comes first: its check that no youtube click was logged would fail if one of
    // the other cases had already logged one.
    for (const Case& c : {Case{"enabled", "true", true}, Case{"disabled", "false", false},
                          Case{"absent", std::nullopt, false}}) {
        SCOPED_TRACE(c.name);
        // Clears the marketing state before the new grid is written, so that one case's setting
        // does not carry over to the next.
        resetMarketingStateForTesting();
        writeGrid(c.ageScreen);
        auto screen = openScreen(flowsOf({"PHOTOS", "YT"}));
        auto view = screen->mainView();
        press(buttonTitled(*view, "YouTube"));
        // Ends the test on a mismatch, because the gated branch dereferences the age screen.
        ASSERT_EQ(view->ageScreen() != nullptr, c.gate);
        if (c.gate) {
            EXPECT_EQ(view->ageScreen()->superview(), view);
            EXPECT_FALSE(loggedClick(events(), "video", "youtube"));
            // The age screen keeps the button whose press it held back.
            EXPECT_EQ(view->ageScreen()->selectedButton(), buttonTitled(*view, "YouTube"));
        } else {
            EXPECT_TRUE(loggedClick(events(), "video", "youtube"));
        }
        runFor(4);
    }

    // Photos is never gated.
    resetMarketingStateForTesting();
    writeGrid("true");
    auto screen = openScreen(flowsOf({"PHOTOS", "YT"}));
    press(buttonTitled(*screen->mainView(), "Photos"));
    EXPECT_FALSE(screen->mainView()->ageScreen());
    EXPECT_TRUE(loggedClick(events(), "video", "library"));
    // Zero is what storedAge gives while no age has been answered, so the press on Photos stored
    // none.
    EXPECT_EQ(storedAge(), 0);
}

TEST_F(MainViewTest, AStoredChildAgeLeavesOnlyPhotosAndNoGate) {
    writeGrid("true");
    struct Case {
        std::int64_t age;
        std::vector<std::string> shown;
    };
    const std::vector<std::string> all{"Photos", "Mail", "YouTube"};
    // The limit lies between 12 and 13: 12 still hides everything but Photos, and 13 shows the
    // full list.
    const Case cases[] = {{1, {"Photos"}}, {12, {"Photos"}}, {13, all}, {99, all}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        // Stored before the screen opens, because the list of buttons is checked right after
        // opening.
        platform::UserDefaults::standard().setInteger(QZAgeScreeningView::kUserSelectedAgeKey, c.age);
        auto screen = openScreen(flowsOf({"PHOTOS", "MAIL", "YT"}));
        auto view = screen->mainView();
        EXPECT_EQ(shownTitles(*view), c.shown);
        if (c.age >= 13) {
            // An answer is on file: no gate, the press goes on.
            press(buttonTitled(*view, "YouTube"));
            EXPECT_FALSE(view->ageScreen());
            EXPECT_TRUE(loggedClick(events(), "video", "youtube"));
        }
        runFor(4);
    }
}

TEST_F(MainViewTest, APublishDisablesTheDestinationsThatCannotTakeTheShareTwice) {
    struct Case {
        const char* name;
        std::shared_ptr<PressedFlow> flow;
        const char* title;
        bool fails;
        // Whether the destination's button can still be pressed once the main view is back.
        bool usable;
    };
    // Photos ends up disabled even after a failure, while mail stays usable in both cases. The two
    // Facebook entries share a title and differ in the class of the flow, so the title alone
    // cannot decide the result.
    const Case cases[] = {
        {"photos saved", flow("PHOTOS"), "Photos", false, false},
        {"photos failed", flow("PHOTOS"), "Photos", true, false},
        {"mail", flow("MAIL"), "Mail", false, true},
        {"mail failed", flow("MAIL"), "Mail", true, true},
        {"twitter", flow("TW"), "Twitter", false, true},
        {"sina weibo", flow("SW"), "Sina Weibo", false, true},
        {"youtube", flow("YT"), "YouTube", false, false},
        {"renren", flow("RR"), "Renren", false, false},
        {"a composer flow of the social network", flow("FB"), "Facebook", false, true},
        {"the social network's own video flow", std::make_shared<NetworkVideoFlow>(), "Facebook", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.flow->fails = c.fails;
        // The second flow is a control: publishing the first must leave its button enabled.
        auto screen = openScreen({c.flow, flow("MAIL")});
        auto view = screen->mainView();
        press(view->flowButtons()[0]);
        runFor(1);
        EXPECT_EQ(c.flow->publishes, 1);
        if (c.fails) {
            // A failed publish waits at an alert, and the main view returns only after OK.
            ASSERT_TRUE(platform::tapButtonTitled(window(), "OK"));
        }
        runFor(4);
        EXPECT_EQ(screen->currentView(), view);
        EXPECT_EQ(view->flowButtons()[0]->isEnabled(), c.usable);
        // A used destination is disabled but keeps its place in the column.
        EXPECT_TRUE(view->flowButtons()[0]->superview());
        EXPECT_TRUE(view->flowButtons()[1]->isEnabled());
    }
}

TEST_F(MainViewTest, TheRateDialogIsOfferedOnceEachTimeTheMainViewReturnsAfterAPublish) {
    // A grid with a review link, online: the policy lets the dialog be offered.
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(),
                                                          "{\"rateAppUrl\": \"https://rate.example/%@\"}"));
    resetMarketingStateForTesting();
    setOnline(true);
    auto rate = QZRateApp::sharedRateApp();
    // A failed assertion in here leaves only this lambda, and the test itself goes on after the
    // call.
    auto closeDialog = [&] {
        ASSERT_TRUE(rate->rateView());
        const auto& close = *rate->rateView()->btnClose();
        // The centre is in the button's own coordinates. Converting it with a null target gives
        // the window point that a tap needs.
        platform::tapAt(window(), close.convertPointToView(close.bounds().center(), nullptr));
        runFor(0.5);
        ASSERT_FALSE(rate->isRateDialogShown());
    };
    auto screen = openScreen(flowsOf({"PHOTOS", "MAIL"}));
    auto view = screen->mainView();
    press(buttonTitled(*view, "Photos"));
    // The publishing view slides in, then the done message shows for 2 s; the dialog waits for the
    // main view.
    runFor(1.9);
    // At 1.9 s the publish is still on show. After 1.5 s more, 3.4 s in all, the main view is back
    // and the dialog may appear.
    EXPECT_NE(screen->currentView(), view);
    EXPECT_FALSE(rate->isRateDialogShown());
    runFor(1.5);
    EXPECT_EQ(screen->currentView(), view);
    ASSERT_TRUE(rate->isRateDialogShown());
    const auto overlay = rate->rateAppView();
    EXPECT_EQ(overlay->superview(), window());
    // The mark left by the publish is already used up, so the same return cannot offer the dialog
    // again.
    EXPECT_FALSE(view->publishFinished());
    runFor(5);
    // Comparing the overlay object itself would also reveal a dialog that was closed and opened
    // anew.
    EXPECT_EQ(rate->rateAppView(), overlay) << "offered once";
    closeDialog();

    // A later publish asks again once the policy allows it (16 hours after an unanswered ask, with
    // the pop-up gate open).
    platform::UserDefaults::standard().removeObject(kDefaultsPopUpTime);
    // 16 hours are 16 * 3600 = 57600 seconds, and one more puts the clock just past the limit.
    clock().setNow(clock().now() + 57601);
    press(buttonTitled(*view, "Mail"));
    runFor(4);
    EXPECT_TRUE(rate->isRateDialogShown());
    closeDialog();

    // Not after the user gave stars, and never on a link screen.
    platform::UserDefaults::standard().removeObject(kDefaultsPopUpTime);
    clock().setNow(clock().now() + 57601);
    // Gate and clock are set as for the dialog that did appear, so the stars are the only new
    // condition.
    platform::UserDefaults::standard().setInteger(QZRateThisApp::kStarsKey, 4);
    press(buttonTitled(*view, "Mail"));
    runFor(4);
    EXPECT_FALSE(rate->isRateDialogShown());
    // Removed so that the stars cannot be the reason why the link screen shows no dialog.
    platform::UserDefaults::standard().removeObject(QZRateThisApp::kStarsKey);
    auto link = openScreen(flowsOf({"MAIL"}, QZShareType::link), Opening{QZShareType::link, false, flow("YT")});
    press(buttonTitled(*link->mainView(), "Mail"));
    runFor(4);
    // Proves that the main view did return, without which the missing dialog would show nothing.
    EXPECT_EQ(link->currentView(), link->mainView());
    EXPECT_FALSE(rate->isRateDialogShown());
}

} // namespace
