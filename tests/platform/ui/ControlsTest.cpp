/*
 * Works controls as a user would, with taps and drags at window points, and checks their state and
 * the calls they send out. Small delegates record what they are told, so the tests can also show
 * which calls did not happen. A rule runs through the switch and picker tests: a change by touch
 * is reported, while the same change made from code is not. Points are worked out from frames and
 * row heights, so a control has to be in the window before it is touched.
 */
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/DatePicker.h"
#include "platform/ui/views/Picker.h"
#include "platform/ui/views/Switch.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextView.h"
#include "platform/ui/Window.h"

#include "platform/foundation/time/Calendar.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/testing/TouchTesting.h"
#include "platform/testing/UiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

class ControlsTest : public UiTest {};

// Keeps a log of what the field asks and reports. The test holds it in a shared pointer for as
// long as the field is in use.
class FieldWatcher : public TextFieldDelegate {
public:
    std::optional<bool> shouldChangeCharactersInRange(TextField&, TextRange range,
                                                      const std::string& text) override {
        // The range is logged before the answer is given, so a refused edit appears in the list as
        // well.
        ranges.push_back({range.location, range.length});
        return text != "!";
    }
    std::optional<bool> textFieldShouldReturn(TextField& field) override {
        // Giving up first responder here is what ends the editing, so one return key leads to both
        // a return and an end being counted.
        field.resignFirstResponder();
        ++returns;
        return true;
    }
    void textFieldDidEndEditing(TextField&) override { ++ended; }
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    int returns = 0;
    int ended = 0;
};

TEST_F(ControlsTest, TextFieldEditsThroughTheKeyboardModelAndItsDelegate) {
    auto field = TextField::create(Rect::make(10, 10, 200, 30));
    auto watcher = std::make_shared<FieldWatcher>();
    field->setDelegate(watcher);
    window()->addSubview(field);
    int changes = 0;
    field->addAction(ControlEvent::editingChanged, [&] { ++changes; });
    field->insertText("ignored"); // not editing yet
    EXPECT_EQ(field->text(), "");
    tapAt(window(), {50, 20});
    ASSERT_TRUE(field->isEditing());
    EXPECT_TRUE(field->isFirstResponder());
    field->insertText("h\xC3\xA9");        // "hé": 2 UTF-16 units
    field->insertText("\xF0\x9F\x98\xBA"); // a cat face: a surrogate pair
    field->insertText("!");                // refused by the delegate
    EXPECT_EQ(field->text(), "h\xC3\xA9\xF0\x9F\x98\xBA");
    // One step back removes the whole surrogate pair, not half of it, and asks the delegate about
    // a range of 2 units.
    field->deleteBackward();
    EXPECT_EQ(field->text(), "h\xC3\xA9");
    // Ranges count UTF-16 units, not bytes: the first insertion is at 0, the cat at 2, the refused
    // "!" at 4, and the deletion covers 2 units from 2. The text inserted before editing began is
    // missing, so the delegate was never asked about it.
    EXPECT_EQ(watcher->ranges,
              (std::vector<std::pair<std::size_t, std::size_t>>{{0, 0}, {2, 0}, {4, 0}, {2, 2}}));
    // Two accepted insertions and one deletion; neither the refused nor the ignored text counts as
    // a change.
    EXPECT_EQ(changes, 3);
    field->returnKey();
    EXPECT_EQ(watcher->returns, 1);
    EXPECT_EQ(watcher->ended, 1);
    EXPECT_FALSE(field->isEditing());
}

TEST_F(ControlsTest, AnotherResponderTakesOverEditing) {
    auto first = TextField::create(Rect::make(0, 0, 100, 30));
    auto second = TextView::create(Rect::make(0, 100, 100, 100));
    window()->addSubview(first);
    window()->addSubview(second);
    EXPECT_TRUE(first->becomeFirstResponder());
    // The tap lands in the text view, which spans y 100 to 200. Only one responder can be first,
    // so the field stops editing without being told to.
    tapAt(window(), {50, 150});
    EXPECT_FALSE(first->isEditing());
    EXPECT_TRUE(second->isEditing());
    second->insertText("abc");
    second->deleteBackward();
    EXPECT_EQ(second->text(), "ab");
    // Turning editing off also ends the editing in progress.
    second->setEditable(false);
    EXPECT_FALSE(second->isFirstResponder());
}

TEST_F(ControlsTest, SwitchTogglesOnTapAndKeepsItsSize) {
    auto toggle = Switch::create(Rect::make(100, 100, 200, 200));
    // The origin asked for is kept, but the size is fixed, so the 200 x 200 is dropped. Taps must
    // fall within 51 x 31 points.
    EXPECT_EQ(toggle->frame(), Rect::make(100, 100, 51, 31));
    window()->addSubview(toggle);
    std::vector<bool> seen;
    toggle->addAction(ControlEvent::valueChanged,
                      [&](Control& c) { seen.push_back(static_cast<Switch&>(c).isOn()); });
    tapAt(window(), {120, 110});
    tapAt(window(), {120, 110});
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // Setting the value from code sends no event, so an action may call this without setting
    // itself off again.
    toggle->setOn(true, true);
    EXPECT_EQ(seen.size(), 2u);
}

// Serves as both data source and delegate: a wheel of ten rows and one of three, the short one for
// running into the end. Picks are logged as row first, then component.
class Wheels : public PickerDataSource, public PickerDelegate {
public:
    int numberOfComponentsInPicker(Picker&) override { return 2; }
    int numberOfRowsInComponent(Picker&, int c) override { return c == 0 ? 10 : 3; }
    std::optional<std::string> titleForRow(Picker&, int row, int) override { return std::to_string(row); }
    void didSelectRow(Picker&, int row, int component) override { picks.push_back({row, component}); }
    std::vector<std::pair<int, int>> picks;
};

TEST_F(ControlsTest, PickerTurnsByDragsAndTaps) {
    auto picker = Picker::create(Rect::make(0, 100, 320, 216));
    auto wheels = std::make_shared<Wheels>();
    picker->setDelegate(wheels);
    picker->setDataSource(wheels);
    window()->addSubview(picker);
    EXPECT_EQ(picker->numberOfComponents(), 2);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    // A component that doesn't exist gives -1, which can't be mistaken for a row.
    EXPECT_EQ(picker->selectedRowInComponent(5), -1);
    // Two rows up in the left wheel (rows are 32 points).
    dragAlong(window(), {{80, 250}, {80, 186}}, 0.3);
    EXPECT_EQ(picker->selectedRowInComponent(0), 2);
    // A tap one row below the middle of the right wheel.
    tapAt(window(), {240, 100 + 108 + 32});
    EXPECT_EQ(picker->selectedRowInComponent(1), 1);
    // Past the end: clamped; no change, no call.
    dragAlong(window(), {{240, 300}, {240, 110}}, 0.3);
    EXPECT_EQ(picker->selectedRowInComponent(1), 2);
    dragAlong(window(), {{240, 300}, {240, 110}}, 0.3);
    EXPECT_EQ(wheels->picks, (std::vector<std::pair<int, int>>{{2, 0}, {1, 1}, {2, 1}}));
    // Out of range from code is clamped too, to row 9 of 10, and the delegate hears nothing.
    picker->selectRow(99, 0, false);
    EXPECT_EQ(picker->selectedRowInComponent(0), 9);
    EXPECT_EQ(wheels->picks.size(), 3u);
}

TEST_F(ControlsTest, DatePickerTimeWheelsSetTheLocalTime) {
    struct Case {
        const char* locale;
        bool twelve;
    };
    for (const Case c : {Case{"en_US", true}, Case{"de_DE", false}, Case{"en_GB", false}}) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(usesTwelveHourClock(c.locale), c.twelve);
    }
    auto picker = DatePicker::create(Rect::make(0, 0, 320, 216));
    picker->setDatePickerMode(DatePickerMode::time);
    const Calendar calendar;
    DateComponents start = calendar.components(Date{0});
    start.hour = 19;
    start.minute = 0;
    // An odd number of seconds, so that the check at the end can tell a cleared value from one
    // that was never set.
    start.second = 12;
    picker->setDate(calendar.dateFromComponents(start));
    int changes = 0;
    picker->addAction(ControlEvent::valueChanged, [&] { ++changes; });
    auto wheels = picker->picker();
    ASSERT_EQ(wheels->numberOfComponents(), 3); // en_US: hours 1-12, minutes, AM/PM
    // The hour rows start at 1, so 19:00 is row 6, for 7, with row 1 of the last wheel, for PM.
    EXPECT_EQ(wheels->selectedRowInComponent(0), 6);
    EXPECT_EQ(wheels->selectedRowInComponent(2), 1);
    EXPECT_EQ(changes, 0);
    window()->addSubview(picker);
    // The wheels' rectangles are read next to aim the taps, so the layout has to be done first.
    // The picker sits at the window's origin, which lets its points serve as window points.
    window()->layoutIfNeeded();
    // Minutes: 0 -> 30 by a tap far below; AM by a tap above the middle of the third wheel.
    const Rect minutes = wheels->rectForComponent(1);
    // 96 points are three rows of 32, so ten taps add 30 minutes. Each tap reports one change, and
    // the one for AM makes 11.
    for (int i = 0; i < 10; ++i)
        tapAt(window(), {minutes.midX(), 108 + 96});
    const Rect half = wheels->rectForComponent(2);
    tapAt(window(), {half.midX(), 108 - 32});
    // Hours are given on the 24-hour clock whatever the wheels show: PM to AM takes 19 to 7, and
    // the day stays the same.
    EXPECT_EQ(picker->hour(), 7);
    EXPECT_EQ(picker->minute(), 30);
    EXPECT_EQ(calendar.components(picker->date()).second, 0);
    EXPECT_EQ(calendar.components(picker->date()).day, start.day);
    EXPECT_EQ(changes, 11);
}

TEST_F(ControlsTest, ActivityIndicatorSpinsOnTheClockAndHidesWhenStopped) {
    auto spinner = ActivityIndicator::create(ActivityIndicatorStyle::whiteLarge);
    EXPECT_EQ(spinner->bounds().size, (Size{37, 37}));
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    runFor(0.5);
    // Six steps in half a second, a twelfth of a second each.
    EXPECT_EQ(spinner->step(), 6);
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    // A stopped spinner must leave no timer behind on the main run loop.
    EXPECT_EQ(RunLoop::main().scheduledTimerCount(), 0u);
    // Takes effect at once on a spinner that is already stopped, not just at the next stop.
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
}

} // namespace
