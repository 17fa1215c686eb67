/*
 * Plays the rating dialog as a user would, with drags, taps and typed keys sent to a window. Stars
 * are chosen by dragging, OK stores them, and the number picks the next page: five leads to the
 * store, while four and two lead to the comment. The outcome is read from the analytics events,
 * the stored defaults, the properties file, the opened addresses and the server's log. The dialog
 * is animated on the main loop, so the steps pump time before they measure or look again. A last
 * test covers the label that shrinks its font to fit.
 */
#include "../popup/MarketingUiFixture.h"

#include "marketing/rate/QZRateApp.h"
#include "marketing/rate/QZRateThisAppCommentTextField.h"
#include "marketing/rate/QZRateThisAppStarView.h"
#include "marketing/rate/QZRateThisAppView.h"
#include "marketing/gridui/QZTBLabel.h"

#include "shell/QZBaseViewController.h"

#include "platform/foundation/data/PropertyList.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/input/Keyboard.h"

using namespace marketing_ui_test;
using platform::Dictionary;

namespace {

class RateDialogTest : public MarketingUiFixture {
protected:
    void SetUp() override {
        MarketingUiFixture::SetUp();
        // The %@ marks the place of the store id; the five-star test expects this link back with
        // kPhoneStoreId filled in.
        writeGrid({{"rateAppUrl", "https://rate.example/%@"}});
    }
    std::shared_ptr<QZRateThisAppView> show() {
        auto rate = QZRateApp::sharedRateApp();
        rate->showUserApplicationRateDialog({});
        // Half a second lets the dialog come to rest, because taps and drags are aimed at
        // positions measured on screen. The returned panel is checked by the callers before use.
        runFor(0.5);
        return rate->rateView();
    }
    // A drag from the first star to the star of the count, lifted there.
    void dragTo(const QZRateThisAppView& panel, int stars) {
        // The count starts at 1, so 4 ends the drag on row[3]. Zero would index before the first
        // star, which is why a caller without stars must skip this helper.
        const auto& row = panel.starsView()->stars();
        platform::dragAlong(window(), {onScreen(*row.front()), onScreen(*row[stars - 1])}, 0.3);
    }
    void tap(const platform::View& view) { platform::tapAt(window(), onScreen(view)); }
    static std::vector<bool> selection(const QZRateThisAppView& panel) {
        std::vector<bool> selected;
        for (const auto& star : panel.starsView()->stars())
            selected.push_back(star->starSelected());
        return selected;
    }
    // The filter also matches longer names, so the events of the rating, store and comment pages
    // come back together in one list.
    static std::vector<std::pair<std::string, Dictionary>> rateEvents() {
        std::vector<std::pair<std::string, Dictionary>> found;
        for (const auto& event : events("Rate2"))
            found.emplace_back(event.name, event.args);
        return found;
    }
    static std::int64_t storedStars() {
        return platform::UserDefaults::standard().integerForKey(QZRateThisApp::kStarsKey);
    }
    // Despite its name the key holds a number of asks: 1 after one closed dialog, 3 once the user
    // has gone to the store. Without a file the count is 0.
    static std::int64_t asks() {
        auto file = platform::PropertyList::readFile(QZRateThisApp::documentsPath(QZRateThisApp::kPropertiesFile));
        return file ? (*file)["didUserRateApp"].asInt() : 0;
    }
};

TEST_F(RateDialogTest, ClosingLogsWhatTheUserHadDoneAndStoresNothing) {
    struct Case {
        const char* name;
        int stars; // dragged first, 0 for none
        const char* action;
    };
    // Both cases run in the same state, so the second dialog adds to the first one's ask, and the
    // count checked after the loop is 2.
    const Case cases[] = {{"before any star", 0, "close"}, {"after a star without OK", 3, "rated but closed"}};
    for (const auto& c : cases) {
        auto panel = show();
        ASSERT_TRUE(panel) << c.name;
        if (c.stars)
            dragTo(*panel, c.stars);
        tap(*panel->btnClose());
        runFor(0.5);
        EXPECT_FALSE(QZRateApp::sharedRateApp()->isRateDialogShown()) << c.name;
        ASSERT_FALSE(rateEvents().empty()) << c.name;
        EXPECT_EQ(rateEvents().back(), (std::pair<std::string, Dictionary>{"Rate2RatingScr", {{"action", c.action}}}))
            << c.name;
        // In the second case three stars were dragged but OK was not tapped, and that tap is what
        // stores them.
        EXPECT_EQ(storedStars(), 0) << c.name;
    }
    EXPECT_EQ(asks(), 2);
    EXPECT_TRUE(opener->openedUrls().empty());
}

TEST_F(RateDialogTest, ADragSelectsUpToTheStarUnderTheFingerAndLiftingKeepsIt) {
    auto panel = show();
    ASSERT_TRUE(panel);
    // OK stays hidden until a star is selected, so a rating of zero cannot be confirmed.
    EXPECT_TRUE(panel->viewRateAppButton()->isHidden());
    const auto& row = panel->starsView()->stars();
    EXPECT_EQ(row[0]->starType(), QZRateThisAppStarView::kSad);
    EXPECT_EQ(row[2]->starType(), QZRateThisAppStarView::kNeutral);
    EXPECT_EQ(row[4]->starType(), QZRateThisAppStarView::kHappy);
    EXPECT_LE(panel->starsView()->frame().width(), panel->frame().width()) << "five stars fit the panel";

    dragTo(*panel, 4);
    EXPECT_EQ(selection(*panel), (std::vector<bool>{true, true, true, true, false}));
    EXPECT_EQ(panel->lastStarRating(), 4);
    EXPECT_FALSE(panel->viewRateAppButton()->isHidden());
    // Back to the second star: the ones after it go out.
    platform::dragAlong(window(), {onScreen(*row[3]), onScreen(*row[1])}, 0.2);
    // The second drag starts on a star that is already lit. A selection that could only grow would
    // still show four stars here.
    EXPECT_EQ(selection(*panel), (std::vector<bool>{true, true, false, false, false}));
    EXPECT_EQ(panel->lastStarRating(), 2);
    EXPECT_EQ(storedStars(), 0) << "stored only on OK";
}

TEST_F(RateDialogTest, FiveStarsLeadToTheStoreAndRateFinishesYes) {
    auto panel = show();
    ASSERT_TRUE(panel);
    dragTo(*panel, 5);
    tap(*panel->viewRateAppButton());
    // The stars are stored by the OK tap itself, before the user has answered the store page.
    EXPECT_EQ(storedStars(), 5);
    ASSERT_TRUE(panel->viewRateAppInStore());
    EXPECT_FALSE(panel->viewRateAppInStore()->isHidden());
    EXPECT_TRUE(panel->viewRateApp()->isHidden());
    ASSERT_TRUE(platform::tapButtonTitled(window(), "RATE"));
    runFor(0.5);
    EXPECT_EQ(rateEvents(), (std::vector<std::pair<std::string, Dictionary>>{
                                {"Rate2RatingScr", {{"action", "rate"}, {"rating", "5"}}},
                                {"Rate2StoreScr", {{"action", "rate"}}},
                            }));
    // Only one dialog was shown, yet the count jumps to 3, the value at which asking stops.
    EXPECT_EQ(asks(), 3) << "rating in the store ends asking";
    EXPECT_EQ(opener->openedUrls(), (std::vector<std::string>{std::string("https://rate.example/") +
                                                               QZRateApp::kPhoneStoreId}));
}

TEST_F(RateDialogTest, FourStarsLeadToTheCommentWhereSendFollowsTheText) {
    auto panel = show();
    ASSERT_TRUE(panel);
    dragTo(*panel, 4);
    tap(*panel->viewRateAppButton());
    ASSERT_TRUE(panel->viewRateComment());
    EXPECT_FALSE(panel->viewRateComment()->isHidden());
    auto send = panel->viewRateCommentButton();
    // Send is tied to the text: off while it is empty, on after "meh", and off again after three
    // backspaces have removed those three letters.
    EXPECT_FALSE(send->isEnabled());
    EXPECT_TRUE(platform::Keyboard::isShown()) << "the keyboard opens by itself in portrait";
    platform::Keyboard::type("meh");
    EXPECT_TRUE(send->isEnabled());
    for (int i = 0; i < 3; ++i)
        platform::Keyboard::press(platform::Keyboard::Key::backspace);
    EXPECT_FALSE(send->isEnabled()) << "disabled again once the text is deleted";
    platform::Keyboard::type("too quiet");
    tap(*send);
    runFor(0.5);
    // The comment is posted asynchronously, so the server's count is awaited before the request is
    // read.
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return server.hits(MakerServer::kRateAppRoute) == 1; }));
    EXPECT_EQ(server.requests(MakerServer::kRateAppRoute).front().param("stars"), "4");
    EXPECT_EQ(rateEvents(), (std::vector<std::pair<std::string, Dictionary>>{
                                {"Rate2RatingScr", {{"action", "rate"}, {"rating", "4"}}},
                                {"Rate2CommentScr", {{"action", "sent"}}},
                            }));
    // A sent comment leaves the count at one ask, unlike the trip to the store, which raises it to
    // 3.
    EXPECT_EQ(asks(), 1);
    EXPECT_TRUE(opener->openedUrls().empty());
}

TEST_F(RateDialogTest, TheKeyboardLiftsThePanelAndATapOnThePanelClosesIt) {
    struct Case {
        const char* name;
        bool landscape;
        bool opensByItself;
    };
    // The two orientations differ in keyboard height, in the size of the lift and in whether the
    // keyboard opens unasked. In landscape the user has to tap the text field first.
    const Case cases[] = {{"portrait", false, true}, {"phone in landscape", true, false}};
    EXPECT_EQ(platform::Keyboard::bounds().height(), 216);
    for (const auto& c : cases) {
        // The orientation is set before the dialog is shown, so that the panel and its resting
        // centre belong to the same layout.
        platform::Application::shared().setStatusBarOrientation(c.landscape ? platform::InterfaceOrientation::landscapeLeft
                                                                            : platform::InterfaceOrientation::portrait);
        // The portrait case has already stored two stars, and still the dialog opens again:
        // showing it does not depend on an earlier rating. That question is answered by
        // hasUserRatedApplication.
        auto panel = show();
        ASSERT_TRUE(panel) << c.name;
        const platform::Point rest = QZBaseViewController::currentOrientationScreenFrame().center();
        dragTo(*panel, 2);
        EXPECT_FALSE(platform::Keyboard::isShown()) << c.name;
        tap(*panel->viewRateAppButton());
        EXPECT_FALSE(panel->viewRateComment()->isHidden()) << c.name;
        runFor(0.5);
        EXPECT_EQ(platform::Keyboard::isShown(), c.opensByItself) << c.name;
        if (!c.opensByItself) {
            tap(*panel->viewRateCommentText());
            runFor(0.5);
        }
        ASSERT_TRUE(platform::Keyboard::isShown()) << c.name;
        EXPECT_EQ(platform::Keyboard::bounds().height(), c.landscape ? 162 : 216) << c.name;
        const int height = static_cast<int>(platform::Keyboard::bounds().height());
        // Portrait lifts by half the keyboard, 216 / 2 = 108. Landscape lifts by two thirds plus
        // 5, so 162 gives 108 + 5 = 113.
        const int lift = c.landscape ? static_cast<int>(height * 2.0 / 3.0 + 5) : height / 2;
        EXPECT_EQ(panel->keyboardHeight(), height) << c.name;
        EXPECT_NEAR(panel->center().y, rest.y - lift, 0.5) << c.name;

        // A tap on an empty spot of the panel (its lower left corner, still on screen) closes the
        // keyboard; the panel comes back.
        platform::tapAt(window(), onScreen(*panel, platform::Point{10, panel->bounds().height() - 50}));
        runFor(0.5);
        EXPECT_FALSE(platform::Keyboard::isShown()) << c.name;
        // In landscape the lift keeps its 5 points without a keyboard.
        EXPECT_NEAR(panel->center().y, rest.y - (c.landscape ? 5 : 0), 0.5) << c.name;
        tap(*panel->btnClose());
        runFor(0.5);
        // OK had been tapped before, so closing from the comment page logs a plain "close" and not
        // "rated but closed".
        EXPECT_EQ(rateEvents().back().second, (Dictionary{{"action", "close"}})) << c.name;
    }
}

TEST_F(RateDialogTest, ALabelWhoseTextNeverFitsEndsAtOnePoint) {
    // No font size fits this text into a 1 by 1 frame, so the shrinking can end only at its lower
    // limit. It has to stop at one point instead of running on to zero or below.
    auto label = QZTBLabel::create(platform::Rect::make(0, 0, 1, 1));
    label->setLineBreakMode(platform::LineBreakMode::wordWrap);
    label->setNumberOfLines(0);
    label->setText("Unfathomably long");
    label->setFont(platform::Font::systemFont(40));
    label->adjustFontSizeToFit();
    EXPECT_EQ(label->font().pointSize(), 1);
    EXPECT_EQ(label->preferredFontSize(), 40) << "a later fit starts again from the preferred size";
}

} // namespace
