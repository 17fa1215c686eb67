/*
 * Checks that focus, keyboard state and keyboard notifications move together. The tests make a
 * text field or text view first responder, by a tap or directly, then read the static state of
 * Keyboard and the lines a KeyboardLog has gathered from the notification center. The will-notices
 * are expected at once while the did-notices need simulated time, so runFor calls sit between the
 * expectations. Typed text goes through Keyboard to whichever view is being edited, and a Watcher
 * delegate notes the changes the field proposes.
 */
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextView.h"
#include "platform/ui/Window.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/TouchTesting.h"
#include "platform/testing/UiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Every keyboard notification, as "name WxH duration".
class KeyboardLog {
public:
    // The observer captures this, so the log must stay where it is until the destructor removes
    // the token. A log sees just the notices posted during its own life.
    KeyboardLog() {
        token_ = NotificationCenter::defaultCenter().addObserver("", nullptr, [this](const Notification& n) {
            if (!n.name.starts_with("UIKeyboard"))
                return;
            const auto bounds = Keyboard::boundsFromUserInfo(n.userInfo);
            const auto* duration = n.userInfo.find(kKeyboardAnimationDurationUserInfoKey);
            // Cuts the 10 characters of UIKeyboard from the front and the 12 of Notification from
            // the end: UIKeyboardWillShowNotification has 30 characters, so the 8 of WillShow
            // remain.
            std::string line = n.name.substr(10, n.name.size() - 10 - 12); // "WillShow" ...
            if (bounds)
                line += " " + std::to_string(static_cast<int>(bounds->size.width)) + "x" +
                        std::to_string(static_cast<int>(bounds->size.height));
            // to_string prints six decimals, so a duration of 0.25 becomes 0.250000 and its first
            // four characters give 0.25.
            if (duration)
                line += " " + std::to_string(duration->asDouble()).substr(0, 4);
            lines.push_back(line);
        });
    }
    ~KeyboardLog() { NotificationCenter::defaultCenter().removeObserver(token_); }
    std::vector<std::string> lines;

private:
    NotificationCenter::Token token_ = 0;
};

class Watcher : public TextFieldDelegate {
public:
    // The field asks before it changes, so the text logged is the old one. Deleting the last
    // character of abc would log 2+1 '' in 'abc'.
    std::optional<bool> shouldChangeCharactersInRange(TextField& field, TextRange range,
                                                      const std::string& text) override {
        changes.push_back(std::to_string(range.location) + "+" + std::to_string(range.length) + " '" + text + "' in '" +
                          field.text() + "'");
        return true;
    }
    std::optional<bool> textFieldShouldReturn(TextField&) override {
        ++returns;
        return false;
    }
    std::vector<std::string> changes;
    int returns = 0;
};

class KeyboardTest : public UiTest {};

TEST_F(KeyboardTest, EditingBringsTheKeyboardUpWithItsBoundsAndTakingOverKeepsItUp) {
    KeyboardLog log;
    auto field = TextField::create(Rect::make(10, 10, 200, 30));
    auto other = TextView::create(Rect::make(10, 100, 200, 100));
    window()->addSubview(field);
    window()->addSubview(other);
    tapAt(window(), {50, 20});
    ASSERT_TRUE(field->isEditing());
    // No time has run since the tap, so the will-show stands alone; the did-show has to wait for
    // the animation.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"WillShow 320x216 0.25"}));
    EXPECT_TRUE(Keyboard::isShown());
    runFor(Keyboard::kAnimationDuration);
    EXPECT_EQ(log.lines.back(), "DidShow 320x216 0.25");
    // From the field to the text view: the keyboard stays.
    EXPECT_TRUE(other->becomeFirstResponder());
    runFor(1);
    // Handing over from one editor to the other posts neither a hide nor a second show, even after
    // a full second.
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(other->resignFirstResponder());
    EXPECT_EQ(log.lines.back(), "WillHide 320x216 0.25");
    EXPECT_FALSE(Keyboard::isShown());
    runFor(Keyboard::kAnimationDuration);
    EXPECT_EQ(log.lines.back(), "DidHide 320x216 0.25");
    EXPECT_EQ(log.lines.size(), 4u);
    // Down again before it was fully up: no late did-show.
    field->becomeFirstResponder();
    field->resignFirstResponder();
    runFor(1);
    // Skips the four lines of the first round trip. The second just run is longer than the
    // animation, so a did-show still pending from the interrupted show would turn up here.
    EXPECT_EQ(std::vector<std::string>(log.lines.begin() + 4, log.lines.end()),
              (std::vector<std::string>{"WillShow 320x216 0.25", "WillHide 320x216 0.25", "DidHide 320x216 0.25"}));
}

TEST_F(KeyboardTest, BoundsFollowTheDeviceAndTheTallForm) {
    struct Case {
        DeviceProfile::Kind device;
        bool tall;
        Rect bounds;
    };
    // The tall form adds 36 points on both families: 216 becomes 252 on a phone and 264 becomes
    // 300 on a pad.
    const Case cases[] = {
        {DeviceProfile::Kind::Phone, false, Rect::make(0, 0, 320, 216)},
        {DeviceProfile::Kind::RetinaPhone4Inch, false, Rect::make(0, 0, 320, 216)},
        {DeviceProfile::Kind::Pad, false, Rect::make(0, 0, 768, 264)},
        {DeviceProfile::Kind::RetinaPad, true, Rect::make(0, 0, 768, 300)},
        {DeviceProfile::Kind::Phone, true, Rect::make(0, 0, 320, 252)},
    };
    for (const Case& c : cases) {
        // Device and form are set before editing starts, because the will-show notice already
        // carries the bounds.
        DeviceProfile::setCurrent(DeviceProfile(c.device));
        Keyboard::setTallForm(c.tall);
        KeyboardLog log;
        auto field = TextField::create(Rect::make(0, 0, 100, 30));
        window()->addSubview(field);
        ASSERT_TRUE(field->becomeFirstResponder());
        EXPECT_EQ(Keyboard::bounds(), c.bounds);
        // The bounds can travel as text, for example {{0, 0}, {320, 216}}, and must parse back to
        // the same rectangle.
        Dictionary info;
        info.set(kKeyboardBoundsUserInfoKey, "{{0, 0}, {" + std::to_string(int(c.bounds.size.width)) + ", " +
                                                 std::to_string(int(c.bounds.size.height)) + "}}");
        EXPECT_EQ(Keyboard::boundsFromUserInfo(info), c.bounds);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0], "WillShow " + std::to_string(int(c.bounds.size.width)) + "x" +
                                    std::to_string(int(c.bounds.size.height)) + " 0.25");
        field->resignFirstResponder();
        field->removeFromSuperview();
    }
    // A dictionary without the bounds key gives no value, which callers can tell from an empty
    // rectangle.
    EXPECT_EQ(Keyboard::boundsFromUserInfo(Dictionary{}), std::nullopt);
}

TEST_F(KeyboardTest, TypedTextAndKeysReachTheFieldBeingEdited) {
    auto field = TextField::create(Rect::make(10, 10, 200, 30));
    auto watcher = std::make_shared<Watcher>();
    field->setDelegate(watcher);
    window()->addSubview(field);
    EXPECT_FALSE(Keyboard::type("lost")); // nothing edited
    EXPECT_FALSE(Keyboard::press(Keyboard::Key::backspace));
    tapAt(window(), {50, 20});

    // Each backspace takes one character as a person sees it.
    struct Case {
        const char* typed;
        // The length the delegate is told, in neither bytes nor code points: woman and laptop take
        // a surrogate pair each and the joiner one unit, hence 5.
        std::size_t units; // UTF-16 units of that character
    };
    const Case cases[] = {
        {"a", 1},
        {"\xC3\xA9", 1},                                           // é, precomposed
        {"e\xCC\x81", 2},                                           // e + combining acute
        {"\xF0\x9F\x98\xBA", 2},                                    // a cat face
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 4},                    // thumbs up, medium skin
        {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", 4},                    // a flag: two regional indicators
        {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB", 5},        // woman + ZWJ + laptop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        field->setText("ab");
        // Drops what earlier passes logged, so that entry 0 is the typing and entry 1 the
        // backspace.
        watcher->changes.clear();
        ASSERT_TRUE(Keyboard::type(c.typed));
        EXPECT_EQ(field->text(), std::string("ab") + c.typed);
        ASSERT_TRUE(Keyboard::press(Keyboard::Key::backspace));
        EXPECT_EQ(field->text(), "ab");
        ASSERT_EQ(watcher->changes.size(), 2u);
        // The range starts at 2, just after ab, and spans the whole character: the flag gives 2+4
        // with an empty replacement.
        EXPECT_EQ(watcher->changes[1], "2+" + std::to_string(c.units) + " '' in 'ab" + c.typed + "'");
    }
    // Return asks the delegate (which keeps editing); Escape ends editing and the keyboard.
    EXPECT_TRUE(Keyboard::press(Keyboard::Key::returnKey));
    EXPECT_EQ(watcher->returns, 1);
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(Keyboard::press(Keyboard::Key::escape));
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(Keyboard::isShown());

    // A text view takes Return as a new line.
    auto view = TextView::create(Rect::make(10, 100, 200, 100));
    window()->addSubview(view);
    ASSERT_TRUE(view->becomeFirstResponder());
    Keyboard::type("one");
    Keyboard::press(Keyboard::Key::returnKey);
    Keyboard::type("two");
    EXPECT_EQ(view->text(), "one\ntwo");

    // Taken off the screen while edited (its screen closed): editing and the keyboard end, and
    // typing reaches nothing hidden.
    auto panel = View::create(Rect::make(0, 0, 320, 200));
    window()->addSubview(panel);
    // The field moves from the window into the panel, so the removal below acts on its parent and
    // not on the field itself.
    panel->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(Keyboard::isShown());
    panel->removeFromSuperview();
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(Keyboard::isShown());
    EXPECT_FALSE(Keyboard::type("lost"));
    // The text view edited earlier must not pick up the stray text either.
    EXPECT_EQ(view->text(), "one\ntwo");
}

} // namespace
