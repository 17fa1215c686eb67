#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include "platform/testing/TouchTesting.h"
#include "platform/testing/UiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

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

class ScrollViewTest : public UiTest {};

TEST_F(ScrollViewTest, DraggingMovesTheContentWithinItsSize) {
    auto scroll = ScrollView::create(Rect::make(0, 0, 320, 400));
    scroll->setContentSize({320, 1000});
    auto delegate = std::make_shared<Scrolls>();
    scroll->setDelegate(delegate);
    window()->addSubview(scroll);
    dragAlong(window(), {{100, 300}, {100, 100}}, 0.3);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 200}));
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"begin", "end"}));
    EXPECT_GT(delegate->scrolls, 1);
    // Never past the ends.
    dragAlong(window(), {{100, 50}, {100, 390}}, 0.3);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    dragAlong(window(), {{100, 390}, {100, 0}}, 0.3);
    dragAlong(window(), {{100, 390}, {100, 0}}, 0.3);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 600}));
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
    dragAlong(window(), {{100, 300}, {100, 200}}, 0.2);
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
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    // A slow drag past half a page goes on.
    dragAlong(window(), {{280, 100}, {100, 100}}, 1.0);
    EXPECT_EQ(scroll->contentOffset(), (Point{300, 0}));
    runUntilIdle();
    ASSERT_GE(delegate->log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(delegate->log.end() - 3, delegate->log.end()),
              (std::vector<std::string>{"begin", "end-decelerate", "stopped"}));
    // A quick short flick goes on too, but not past the last page.
    dragAlong(window(), {{200, 100}, {150, 100}}, 0.05);
    EXPECT_EQ(scroll->contentOffset(), (Point{600, 0}));
    dragAlong(window(), {{200, 100}, {150, 100}}, 0.05);
    EXPECT_EQ(scroll->contentOffset(), (Point{600, 0}));
}

TEST_F(ScrollViewTest, ScrollRectToVisibleMovesTheLeastDistance) {
    auto scroll = ScrollView::create(Rect::make(0, 0, 100, 100));
    scroll->setContentSize({100, 1000});
    scroll->scrollRectToVisible(Rect::make(0, 250, 10, 10), false);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 160}));
    scroll->scrollRectToVisible(Rect::make(0, 100, 10, 10), false);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 100}));
}

TEST_F(ScrollViewTest, PageControlTapsStepThePageAndSendValueChanged) {
    auto dots = PageControl::create(Rect::make(0, 400, 320, 36));
    dots->setNumberOfPages(3);
    window()->addSubview(dots);
    int changes = 0;
    dots->addAction(ControlEvent::valueChanged, [&] { ++changes; });
    tapAt(window(), {300, 418});
    tapAt(window(), {300, 418});
    tapAt(window(), {300, 418}); // already last
    EXPECT_EQ(dots->currentPage(), 2);
    EXPECT_EQ(changes, 2);
    tapAt(window(), {10, 418});
    EXPECT_EQ(dots->currentPage(), 1);
    dots->setNumberOfPages(1);
    EXPECT_EQ(dots->currentPage(), 0);
}

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(sections.size()); }
    int numberOfRowsInSection(TableView&, int s) override { return sections[static_cast<std::size_t>(s)]; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("Cell");
        if (cell)
            ++reused;
        else
            cell = TableViewCell::create(TableViewCellStyle::value1, "Cell"), ++made;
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
    EXPECT_EQ(table->contentSize().height, 48 + 132 + 20 + 880 + 20);
    const auto shown = table->visibleCells().size();
    EXPECT_LT(shown, 13u);
    EXPECT_EQ(rows->made, static_cast<int>(shown));
    ASSERT_NE(table->cellForRowAtIndexPath({0, 1}), nullptr);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "0.1");
    EXPECT_EQ(table->cellForRowAtIndexPath({1, 19}), nullptr);

    table->scrollToRowAtIndexPath({1, 19}, false);
    window()->layoutIfNeeded();
    ASSERT_NE(table->cellForRowAtIndexPath({1, 19}), nullptr);
    EXPECT_GT(rows->reused, 0);
    EXPECT_LE(rows->made, static_cast<int>(shown) + 2);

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
    table->deselectRowAtIndexPath({0, 2}, true);
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isSelected());
    // A drag over rows scrolls and selects nothing.
    dragAlong(window(), {r.center(), {r.midX(), r.midY() - 100}}, 0.3);
    EXPECT_EQ(rows->selected.size(), 1u);
    EXPECT_GT(table->contentOffset().y, 0);
}

TEST_F(TableViewTest, GroupedHeadersAndCellStyles) {
    auto cell = TableViewCell::create(TableViewCellStyle::subtitle, "x");
    ASSERT_NE(cell->detailTextLabel(), nullptr);
    EXPECT_EQ(TableViewCell::create(TableViewCellStyle::defaultStyle, "y")->detailTextLabel(), nullptr);
    bool headerShown = false;
    for (const auto& v : table->subviews()) {
        if (auto label = std::dynamic_pointer_cast<Label>(v);
            label && label->text().find("General") != std::string::npos)
            headerShown = true;
    }
    EXPECT_TRUE(headerShown);
}

} // namespace
