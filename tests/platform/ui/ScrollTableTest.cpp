/*
 * Checks scrolling physics and table behaviour by driving simulated touches through the window and
 * reading offsets, delegate logs and cells. Drags move the content directly; after the lift,
 * runFor advances the deceleration, page settling or spring back. The table tests share a Rows
 * object that is both data source and delegate: they change its section counts, tell the table,
 * and lay out the window before looking at cells. Positions are worked out from fixed sizes, so a
 * change to row, header or gap heights changes many expected numbers.
 */
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/PageControl.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/TableViewCell.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/UiState.h"
#include "platform/ui/Window.h"

#include "platform/testing/TouchTesting.h"
#include "platform/testing/UiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Keeps drag and deceleration events in order in the log but just counts the moves, as their
// number depends on the frame steps.
class Scrolls : public ScrollViewDelegate {
public:
    void scrollViewWillBeginDragging(ScrollView&) override { log.push_back("begin"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        log.push_back(decelerate ? "end-decelerate" : "end");
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { log.push_back("stopped"); }
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
    std::vector<std::string> log;
    int scrolls = 0;
};

class ScrollViewTest : public UiTest {
protected:
    // A drag along the path whose finger then rests a moment before it lifts: it throws nothing.
    void dragAndRest(const std::vector<Point>& path, double seconds) {
        // The time is split by the number of points, not of moves: four points over 0.3 seconds
        // give three moves 0.075 seconds apart.
        TouchInjector fingers(window());
        const auto id = fingers.nextFingerId();
        fingers.touchDown(id, path.front());
        for (std::size_t i = 1; i < path.size(); ++i) {
            runFor(seconds / static_cast<double>(path.size()));
            fingers.touchMove(id, path[i]);
        }
        // The pause comes before the lift so that the speed of the last move is forgotten; without
        // it the release would count as a flick.
        runFor(0.2);
        fingers.touchUp(id, path.back());
    }
};

TEST_F(ScrollViewTest, ADragThatRestsMovesTheContentAndPastAnEdgeSpringsBack) {
    auto scroll = ScrollView::create(Rect::make(0, 0, 320, 400));
    scroll->setContentSize({320, 1000});
    auto delegate = std::make_shared<Scrolls>();
    scroll->setDelegate(delegate);
    window()->addSubview(scroll);
    // The finger stops before it lifts: nothing moves on.
    dragAndRest({{100, 300}, {100, 250}, {100, 150}, {100, 100}}, 0.3);
    // The finger went up 200 points, from 300 to 100, and the content follows one to one inside
    // its limits of 0 and 600, which is 1000 less the 400 in view.
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 200}));
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"begin", "end"}));
    EXPECT_GT(delegate->scrolls, 1);
    EXPECT_FALSE(scroll->isDecelerating());

    // 340 points down from 200: 140 past the top, shown at half pace, then back to the edge.
    dragAndRest({{100, 50}, {100, 100}, {100, 300}, {100, 390}}, 0.3);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, -70}));
    // The finger rested, yet the lift still reports deceleration, because the content has to
    // travel back to the edge.
    EXPECT_EQ(delegate->log.back(), "end-decelerate");
    runFor(2);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    EXPECT_EQ(delegate->log.back(), "stopped");

    // Without bouncing the edge holds.
    scroll->setBounces(false);
    // The same drag as before, now held at 0. With nothing to spring back from, the lift reports a
    // plain end.
    dragAndRest({{100, 50}, {100, 100}, {100, 300}, {100, 390}}, 0.3);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    EXPECT_EQ(delegate->log.back(), "end");
}

TEST_F(ScrollViewTest, ADragStartingOnAButtonScrollsAndCancelsTheButton) {
    auto scroll = ScrollView::create(Rect::make(0, 0, 320, 400));
    scroll->setContentSize({320, 1000});
    window()->addSubview(scroll);
    auto button = Button::create(ButtonType::custom, Rect::make(50, 250, 200, 100));
    scroll->addSubview(button);
    std::vector<std::string> events;
    button->addAction(ControlEvent::touchUpInside, [&] { events.push_back("up"); });
    button->addAction(ControlEvent::touchCancel, [&] { events.push_back("cancel"); });
    // The drag starts on the button, which spans 250 to 350, and lifts at 200 while the button has
    // moved to 150 to 250. The finger is thus still over it, and the missing up event shows that
    // the scroll took the touch away.
    dragAndRest({{100, 300}, {100, 250}, {100, 200}}, 0.2);
    EXPECT_EQ(events, (std::vector<std::string>{"cancel"}));
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 100}));
    // A tap still reaches it, where it now is.
    tapAt(window(), {100, 200});
    EXPECT_EQ(events, (std::vector<std::string>{"cancel", "up"}));
}

TEST_F(ScrollViewTest, PagingSettlesOnTheNearestPageOrTheNextAfterAFlick) {
    auto scroll = ScrollView::create(Rect::make(0, 0, 300, 200));
    scroll->setContentSize({900, 200});
    scroll->setPagingEnabled(true);
    auto delegate = std::make_shared<Scrolls>();
    scroll->setDelegate(delegate);
    window()->addSubview(scroll);
    // A slow drag of 100 points (a third of a page) falls back.
    dragAlong(window(), {{250, 100}, {150, 100}}, 1.0);
    EXPECT_EQ(scroll->contentOffset(), (Point{100, 0}));
    // Halfway through the settling the offset must lie strictly between 100 and 0, which rules out
    // a jump.
    runFor(ScrollView::kPageSettleTime / 2);
    EXPECT_GT(scroll->contentOffset().x, 0); // on its way
    EXPECT_LT(scroll->contentOffset().x, 100);
    runFor(ScrollView::kPageSettleTime);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    // A slow drag past half a page goes on.
    dragAlong(window(), {{280, 100}, {100, 100}}, 1.0);
    runFor(1);
    EXPECT_EQ(scroll->contentOffset(), (Point{300, 0}));
    ASSERT_GE(delegate->log.size(), 3u);
    // Looks at the last three entries, since the first drag has already logged its own.
    EXPECT_EQ(std::vector<std::string>(delegate->log.end() - 3, delegate->log.end()),
              (std::vector<std::string>{"begin", "end-decelerate", "stopped"}));
    // A quick short flick to the left lands on the next page, but not past the last page.
    dragAlong(window(), {{200, 100}, {150, 100}}, 0.05);
    runFor(1);
    EXPECT_EQ(scroll->contentOffset(), (Point{600, 0}));
    // 600 is the last page, 900 less the 300 in view, so the same flick now ends where it began.
    dragAlong(window(), {{200, 100}, {150, 100}}, 0.05);
    runFor(1);
    EXPECT_EQ(scroll->contentOffset(), (Point{600, 0}));
    // And back to the right.
    dragAlong(window(), {{150, 100}, {200, 100}}, 0.05);
    runFor(1);
    EXPECT_EQ(scroll->contentOffset(), (Point{300, 0}));
}

TEST_F(ScrollViewTest, AFlickPastTheEndSpringsBackAndTheWheelScrolls) {
    auto scroll = ScrollView::create(Rect::make(0, 0, 320, 400));
    scroll->setContentSize({320, 1000});
    auto delegate = std::make_shared<Scrolls>();
    scroll->setDelegate(delegate);
    window()->addSubview(scroll);
    // Starts 100 points short of the end, so the drag itself uses up the remaining distance and
    // the flick runs into the overshoot.
    scroll->setContentOffset({0, 500});
    // 1000 points a second upwards would carry it about 500 points: past the end at 600.
    dragAlong(window(), {{100, 300}, {100, 200}}, 0.1);
    double furthest = 0;
    // Steps frame by frame to catch the peak, which a single long run would miss. The count caps
    // the wait at 5 seconds should the motion not stop.
    for (int i = 0; i < 300 && scroll->isDecelerating(); ++i) {
        runFor(1.0 / 60);
        furthest = std::max(furthest, scroll->contentOffset().y);
    }
    EXPECT_GT(furthest, 620);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 600}));
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"begin", "end-decelerate", "stopped"}));

    // Without bouncing a flick stops at the end.
    scroll->setBounces(false);
    scroll->setContentOffset({0, 500});
    dragAlong(window(), {{100, 300}, {100, 200}}, 0.1);
    furthest = 0;
    // furthest starts again at 0, so the loop has to run at least once to reach 600: the flick
    // counts as decelerating even with the content already at the end.
    for (int i = 0; i < 300 && scroll->isDecelerating(); ++i) {
        runFor(1.0 / 60);
        furthest = std::max(furthest, scroll->contentOffset().y);
    }
    EXPECT_EQ(furthest, 600);

    // The mouse wheel over the scroll view (or a view in it) scrolls it, within the content.
    auto inside = View::create(Rect::make(0, 0, 320, 2000));
    scroll->addSubview(inside);
    EXPECT_TRUE(window()->handleScrollWheel({100, 100}, {0, 2}));
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 600 - 2 * ScrollView::kWheelStep}));
    // A huge step is cut at the end and still counts as handled because the content moved. The
    // next step finds it at the end already, moves nothing and returns false.
    EXPECT_TRUE(window()->handleScrollWheel({100, 100}, {0, -100}));
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 600}));
    EXPECT_FALSE(window()->handleScrollWheel({100, 100}, {0, -1}));
    EXPECT_FALSE(window()->handleScrollWheel({100, 450}, {0, 1})); // outside it
}

TEST_F(ScrollViewTest, ScrollRectToVisibleMovesTheLeastDistance) {
    auto scroll = ScrollView::create(Rect::make(0, 0, 100, 100));
    scroll->setContentSize({100, 1000});
    scroll->scrollRectToVisible(Rect::make(0, 250, 10, 10), false);
    // The rectangle ends at 260 and the view is 100 tall, so the least move puts its bottom edge
    // at the bottom of the view: 260 - 100 = 160.
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 160}));
    scroll->scrollRectToVisible(Rect::make(0, 100, 10, 10), false);
    // Now 160 to 260 is in view and the target lies above it, so its top edge is brought to the
    // top.
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 100}));
}

TEST_F(ScrollViewTest, PageControlTapsStepThePageAndSendValueChanged) {
    auto dots = PageControl::create(Rect::make(0, 400, 320, 36));
    dots->setNumberOfPages(3);
    window()->addSubview(dots);
    int changes = 0;
    dots->addAction(ControlEvent::valueChanged, [&] { ++changes; });
    // A tap right of the middle, 160, steps forward and one left of it steps back. The steps go 0,
    // 1, 2, and the third tap changes nothing and sends no event.
    tapAt(window(), {300, 418});
    tapAt(window(), {300, 418});
    tapAt(window(), {300, 418}); // already last
    EXPECT_EQ(dots->currentPage(), 2);
    EXPECT_EQ(changes, 2);
    tapAt(window(), {10, 418});
    EXPECT_EQ(dots->currentPage(), 1);
    // With fewer pages the current one is pulled back into range, here from 1 to 0.
    dots->setNumberOfPages(1);
    EXPECT_EQ(dots->currentPage(), 0);
}

// Serves a table from a list of row counts, one per section. Changing the list does not tell the
// table; a test must follow it with a reload or a matching row deletion.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(sections.size()); }
    int numberOfRowsInSection(TableView&, int s) override { return sections[static_cast<std::size_t>(s)]; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("Cell");
        // The two counts together show whether the table recycles cells or keeps asking for new
        // ones.
        if (cell)
            ++reused;
        else
            cell = TableViewCell::create(TableViewCellStyle::value1, "Cell"), ++made;
        // Set for new and recycled cells alike, since a recycled one still carries the text of its
        // former row.
        cell->textLabel()->setText(std::to_string(ip.section) + "." + std::to_string(ip.row));
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(TableView&, int s) override {
        return s == 0 ? std::optional<std::string>("General") : std::nullopt;
    }
    void didSelectRowAtIndexPath(TableView&, IndexPath ip) override { selected.push_back(ip); }
    std::vector<int> sections{3, 20};
    std::vector<IndexPath> selected;
    int made = 0;
    int reused = 0;
};

class TableViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        table = TableView::create(Rect::make(0, 0, 320, 440), TableViewStyle::grouped);
        table->setDataSource(rows);
        table->setTableDelegate(rows);
        window()->addSubview(table);
        // Layout is what fills the table, so this makes cells available before a test body starts.
        window()->layoutIfNeeded();
    }
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<TableView> table;
};

TEST_F(TableViewTest, AsksForTheRowsInViewOnlyAndReusesCells) {
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(1), 20);
    // Grouped: 48 points of header, 3 rows, a 20-point gap, then section 1.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}), Rect::make(0, 48, 320, 44));
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), Rect::make(0, 48 + 132 + 20, 320, 44));
    // Rows are 44 points high: 3 make 132 and 20 make 880. With the header, the gap between the
    // sections and one more gap at the end the sum is 1100.
    EXPECT_EQ(table->contentSize().height, 48 + 132 + 20 + 880 + 20);
    // The 440 points in view cover the 3 rows of section 0 and rows 0 to 5 of section 1, which
    // start at 200: nine rows, with some slack allowed below.
    const auto shown = table->visibleCells().size();
    EXPECT_LT(shown, 13u);
    EXPECT_EQ(rows->made, static_cast<int>(shown));
    ASSERT_NE(table->cellForRowAtIndexPath({0, 1}), nullptr);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "0.1");
    // Rows out of view have no cell, and asking for one does not create it.
    EXPECT_EQ(table->cellForRowAtIndexPath({1, 19}), nullptr);

    table->scrollToRowAtIndexPath({1, 19}, false);
    window()->layoutIfNeeded();
    ASSERT_NE(table->cellForRowAtIndexPath({1, 19}), nullptr);
    EXPECT_GT(rows->reused, 0);
    // At the bottom rows 10 to 19 are in view, ten against nine at the top, so a few new cells are
    // legitimate but not one for each row passed.
    EXPECT_LE(rows->made, static_cast<int>(shown) + 2);

    // Goes from two sections to one row in one section, so the reload must also drop the cells of
    // rows that are gone.
    rows->sections = {1};
    table->reloadData();
    window()->layoutIfNeeded();
    EXPECT_EQ(table->visibleCells().size(), 1u);
}

TEST_F(TableViewTest, ATapSelectsTheRowAndTellsTheDelegate) {
    const Rect r = table->rectForRowAtIndexPath({0, 2});
    tapAt(window(), r.center());
    ASSERT_EQ(rows->selected.size(), 1u);
    EXPECT_EQ(rows->selected[0], (IndexPath{0, 2}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());
    // Deselecting clears the cell's state; the later size check shows that the drag adds no
    // selection to the delegate's record.
    table->deselectRowAtIndexPath({0, 2}, true);
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isSelected());
    // A drag over rows scrolls and selects nothing.
    dragAlong(window(), {r.center(), {r.midX(), r.midY() - 100}}, 0.3);
    EXPECT_EQ(rows->selected.size(), 1u);
    EXPECT_GT(table->contentOffset().y, 0);
}

TEST_F(TableViewTest, DeletedRowsLeaveInsideAnUpdateAndTheRowsBelowMoveUpWithTheSelection) {
    // Cells are kept by pointer so that the test can tell a moved cell from a new one with the
    // same text.
    auto row4 = table->cellForRowAtIndexPath({1, 4});
    auto row1 = table->cellForRowAtIndexPath({1, 1});
    ASSERT_NE(row4, nullptr);
    table->selectRowAtIndexPath({1, 4}, false);
    table->beginUpdates();
    // The counts change inside the update, before endUpdates, and must agree with the deletions:
    // 20 - 2 = 18.
    rows->sections = {3, 18};
    // The paths name rows as they were before the update and need not be sorted. Old row 4 loses
    // two rows above it and becomes 2; old row 1 loses one and becomes 0.
    table->deleteRowsAtIndexPaths({{1, 2}, {1, 0}}, false);
    EXPECT_EQ(table->cellForRowAtIndexPath({1, 4}), row4) << "nothing moves before the update ends";
    table->endUpdates();
    EXPECT_EQ(table->numberOfRowsInSection(1), 18);
    EXPECT_EQ(table->cellForRowAtIndexPath({1, 2}), row4);
    EXPECT_EQ(table->cellForRowAtIndexPath({1, 0}), row1);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{1, 2}));
    EXPECT_TRUE(row4->isSelected());
    // No time has run, so without animation the cell must already sit at its new place.
    EXPECT_EQ(row4->frame(), table->rectForRowAtIndexPath({1, 2}));

    // Outside an update a deletion applies at once; deleting the selected row clears the selection.
    const int made = rows->made;
    const auto shown = table->visibleCells().size();
    rows->sections = {3, 17};
    table->deleteRowsAtIndexPaths({{1, 2}}, true);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    // The freed cell may already show another row, so being in the table is allowed; what must not
    // happen is that it does so while still selected.
    EXPECT_FALSE(row4->isSelected() && table->indexPathForCell(*row4));
    EXPECT_EQ(table->visibleCells().size(), shown);
    EXPECT_EQ(rows->made, made) << "the deleted row's cell serves the row that came into view";
}

// A flick on a long table keeps scrolling after the finger lifts, slower and slower, then stops;
// the delegate hears the drag end, every move, and the stop, in that order.
TEST_F(TableViewTest, AFlickKeepsScrollingAfterTheFingerLiftsAndStops) {
    // 200 rows make the content about 9000 points tall, so the flick dies out long before the end
    // and no edge affects the figures.
    rows->sections = {3, 200};
    table->reloadData();
    window()->layoutIfNeeded();
    auto delegate = std::make_shared<Scrolls>();
    // Separate from setTableDelegate: Rows goes on serving the rows while this delegate hears the
    // scrolling.
    table->setDelegate(delegate);
    dragAlong(window(), {{100, 300}, {100, 200}}, 0.1); // 1000 points a second
    // Read before any time runs, so this is the drag distance alone.
    EXPECT_EQ(table->contentOffset().y, 100);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"begin", "end-decelerate"}));
    const int scrollsAtLift = delegate->scrolls;
    std::vector<double> offsets{100};
    for (int i = 0; i < 4; ++i) {
        runFor(0.25);
        offsets.push_back(table->contentOffset().y);
    }
    for (std::size_t i = 1; i < offsets.size(); ++i) {
        EXPECT_GT(offsets[i], offsets[i - 1]);
        // Compares two neighbouring gains, which takes three samples, so the check starts with the
        // third.
        if (i >= 2) { // slowing down
            EXPECT_LT(offsets[i] - offsets[i - 1], offsets[i - 1] - offsets[i - 2]);
        }
    }
    // The moves after the lift are reported to the delegate too, not just those made by the
    // finger.
    EXPECT_GT(delegate->scrolls, scrollsAtLift + 10);
    runFor(5);
    EXPECT_FALSE(table->isDecelerating());
    // About v / (1000 ln(1/0.998)): half a second's worth of the flick.
    EXPECT_NEAR(table->contentOffset().y, 100 + 500, 30);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"begin", "end-decelerate", "stopped"}));
    // Rows came in as it moved.
    EXPECT_FALSE(table->visibleCells().empty());
    EXPECT_EQ(table->visibleCells().front()->isHidden(), false);
}

TEST_F(TableViewTest, GroupedHeadersAndCellStyles) {
    auto cell = TableViewCell::create(TableViewCellStyle::subtitle, "x");
    ASSERT_NE(cell->detailTextLabel(), nullptr);
    EXPECT_EQ(TableViewCell::create(TableViewCellStyle::defaultStyle, "y")->detailTextLabel(), nullptr);
    bool headerShown = false;
    // The header is found as a label directly under the table, and by part of its text, so the
    // test does not depend on exact wording around it.
    for (const auto& v : table->subviews()) {
        if (auto label = std::dynamic_pointer_cast<Label>(v);
            label && label->text().find("General") != std::string::npos)
            headerShown = true;
    }
    EXPECT_TRUE(headerShown);
}

// A row's title has the room up to its switch: it is shown whole, shrinking (not below its floor)
// only when it must; a detail keeps its own text's width.
TEST(TableViewCellTest, TitlesUseTheRowUpToTheAccessoryAndShrinkBeforeTruncating) {
    struct Case {
        std::string title;
        std::string detail;
        // Whether the title must be drawn below its normal size beside an accessory 79 points wide
        // in a 320-point row.
        bool shrinks;
    };
    const Case cases[] = {
        {"Daily reminder", "", false},
        {"User recorded videos", "", true},
        {"Sound", "On", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto cell = TableViewCell::create(TableViewCellStyle::value1, "row");
        cell->setFrame(Rect::make(0, 0, 320, 44));
        cell->setAccessoryView(View::create(Rect::make(0, 0, 79, 27)));
        cell->textLabel()->setText(c.title);
        cell->detailTextLabel()->setText(c.detail);
        // The label's width comes from this layout, so texts and accessory are set before it and
        // measured after it.
        cell->layoutIfNeeded();
        const auto title = cell->textLabel();
        const Font drawn = title->fittedFont();
        // Measures with the font actually drawn; the label's own font stays at full size and would
        // give the width before shrinking.
        const double width = uiTextMeasurer().lineWidth(c.title, drawn);
        EXPECT_LE(width, title->bounds().size.width);
        // The floor is 0.7 of the normal size; the tiny allowance absorbs floating-point rounding
        // when a title sits exactly on it.
        EXPECT_GE(drawn.pointSize(), title->font().pointSize() * 0.7 - 1e-9);
        // Tests both directions: a title that fits keeps its full size, and one that does not is
        // really drawn smaller.
        EXPECT_EQ(drawn.pointSize() < title->font().pointSize(), c.shrinks) << drawn.pointSize();
        // Left of the switch.
        const Rect inCell = title->convertRectToView(title->bounds(), cell.get());
        EXPECT_LE(inCell.maxX(), cell->accessoryView()->frame().origin.x);
        // An empty detail needs no width, so the check applies to the row that has one.
        if (!c.detail.empty()) {
            const auto detail = cell->detailTextLabel();
            EXPECT_GE(detail->bounds().size.width, uiTextMeasurer().lineWidth(c.detail, detail->font()));
        }
    }
}

} // namespace
