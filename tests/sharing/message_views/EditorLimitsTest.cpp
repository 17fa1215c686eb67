// The title-and-description editor's limits: what a typed or pasted edit may change, for YouTube
// (UTF-8 bytes, no angle brackets) and for the unlimited flows, and when OK may be pressed.

#include "MessageViewsFixture.h"

#include "sharing/views/QZSharingEditTitleAndMessageView.h"

namespace {

// Puts proposed edits to the title-and-description editor in two ways: by asking its should-change
// methods directly about one range and replacement, and by typing through the simulated keyboard
// into the field that is first responder. The flow's id decides which limits hold, so the same
// text can be refused for YT and accepted for FB or RR. The flow gets its video title before the
// editor opens, because the editor takes its starting title from the flow. The last test follows
// the OK button's state through typing, deleting and a press.
std::string repeat(const std::string& unit, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

class EditorLimitsTest : public MessageViewsTest {
protected:
    // Hands back the editor alone, or null if the screen's editor is of another type. A test that
    // also needs the screen, for instance to check its state, has to open the editor itself.
    std::shared_ptr<QZSharingEditTitleAndMessageView> editorFor(const char* id) {
        auto flow = phaseFlow(id);
        flow->setVideoTitle("Video");
        return as<QZSharingEditTitleAndMessageView>(openEditor(flow)->editMessageView());
    }
};

TEST_F(EditorLimitsTest, EditsAreAcceptedExactlyWithinTheFlowsLimits) {
    const std::string pair = "\xF0\x9F\x98\x80"; // one character outside the basic plane: 2 units, 4 bytes
    const std::string euro = "\xE2\x82\xAC";     // 3 bytes
    // The range counts UTF-16 units while the limits count UTF-8 bytes, so the two differ for
    // anything outside ASCII. The title flag picks the field that is asked.
    struct Case {
        const char* name;
        const char* flow;
        bool title;
        std::string current;
        platform::TextRange range;
        std::string replacement;
        bool accepted;
    };
    const std::string hundred(100, 'a');
    // Lengths are those after the edit: 33 three-byte characters are 99 bytes but 33 units, so an
    // insertion at the end has location 33 and leaves room for one byte. In "x", pair, "y" the
    // units are x at 0, the pair at 1 and 2, y at 3: {1, 2} covers the whole pair, while {1, 1}
    // and {2, 1} would each leave half of it. The insertion inside a pair uses FB, which shows
    // that the rule does not depend on YouTube's limits.
    const Case cases[] = {
        {"a 100-byte title takes nothing more", "YT", true, hundred, {100, 0}, "b", false},
        {"replacing a byte keeps it at 100", "YT", true, hundred, {0, 1}, "b", true},
        {"99 bytes of 3-byte characters take one more byte", "YT", true, repeat(euro, 33), {33, 0}, "a", true},
        {"... and refuse a second", "YT", true, repeat(euro, 33) + "a", {34, 0}, "b", false},
        {"... and refuse a 3-byte character", "YT", true, repeat(euro, 33), {33, 0}, euro, false},
        {"a surrogate pair counts 4 bytes: 96 + 4", "YT", true, std::string(96, 'a'), {96, 0}, pair, true},
        {"a surrogate pair counts 4 bytes: 97 + 4", "YT", true, std::string(97, 'a'), {97, 0}, pair, false},
        {"deleting a whole pair", "YT", true, "x" + pair + "y", {1, 2}, "", true},
        {"a range ending inside a pair", "YT", true, "x" + pair + "y", {1, 1}, "", false},
        {"a range starting inside a pair", "YT", true, "x" + pair + "y", {2, 1}, "", false},
        {"an insertion inside a pair", "FB", true, "x" + pair + "y", {2, 0}, "z", false},
        {"a range past the end", "FB", false, "abc", {2, 5}, "", false},
        {"'>' in a YouTube title", "YT", true, "", {0, 0}, "a>b", false},
        {"'<' in a YouTube description", "YT", false, "", {0, 0}, "<", false},
        {"'<' in a Facebook video description", "FB", false, "", {0, 0}, "<", true},
        {"a paste that would pass 5000 bytes", "YT", false, std::string(4990, 'a'), {4990, 0}, std::string(11, 'b'),
         false},
        {"a paste that reaches 5000 bytes", "YT", false, std::string(4990, 'a'), {4990, 0}, std::string(10, 'b'),
         true},
        {"a Renren title has no limit", "RR", true, std::string(300, 'a'), {300, 0}, "<b>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new flow and editor for each row, so no text carries over from the row before.
        auto editor = editorFor(c.flow);
        bool accepted = false;
        if (c.title) {
            editor->titleField()->setText(c.current);
            // The method may return no answer, which counts as accepted. Asking does not apply the
            // edit; the field still holds the row's current text.
            accepted = editor->shouldChangeCharactersInRange(*editor->titleField(), c.range, c.replacement).value_or(true);
        } else {
            editor->messageView()->setText(c.current);
            accepted = editor->shouldChangeTextInRange(*editor->messageView(), c.range, c.replacement).value_or(true);
        }
        EXPECT_EQ(accepted, c.accepted);
    }
}

TEST_F(EditorLimitsTest, AnOverlongPasteLeavesTheDescriptionAsItWasAndAFittingOneLandsWhole) {
    auto editor = editorFor("YT");
    // Leaves room for 5 bytes: the ten digits would make 5005 and are refused, the five that
    // follow make exactly 5000.
    editor->messageView()->setText(std::string(4995, 'a'));
    ASSERT_TRUE(editor->messageView()->becomeFirstResponder());
    // True even though the text stays as it was, so the return value does not tell whether the
    // edit was accepted; the text has to be checked.
    EXPECT_TRUE(platform::Keyboard::type("0123456789"));
    EXPECT_EQ(editor->messageView()->text(), std::string(4995, 'a')) << "refused whole, not cut";
    EXPECT_TRUE(platform::Keyboard::type("01234"));
    EXPECT_EQ(editor->messageView()->text().size(), 5000u);
    // Refused on two counts: it would be byte 5001, and it is an angle bracket.
    EXPECT_TRUE(platform::Keyboard::type("<"));
    EXPECT_EQ(editor->messageView()->text().size(), 5000u);

    // The same typing in the title, one character at a time, stops at 100 bytes.
    ASSERT_TRUE(editor->titleField()->becomeFirstResponder());
    // Clears the "Video" that came from the flow; its 5 bytes would otherwise leave room for only
    // 95 letters.
    editor->titleField()->setText("");
    for (int i = 0; i < 120; ++i)
        platform::Keyboard::type("k");
    EXPECT_EQ(editor->titleField()->text(), std::string(100, 'k'));
}

TEST_F(EditorLimitsTest, OkIsEnabledOnlyWhileTheTitleHasMoreThanWhiteSpace) {
    auto flow = phaseFlow("YT");
    flow->setVideoTitle("   ");
    auto screen = openEditor(flow);
    auto editor = as<QZSharingEditTitleAndMessageView>(screen->editMessageView());
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->okButton()->isEnabled()) << "a title of only spaces from the flow";

    ASSERT_TRUE(editor->titleField()->becomeFirstResponder());
    struct Step {
        const char* typed;
        bool enabled;
    };
    // The steps build on each other: three spaces plus a tab are still only white space, and the x
    // then makes the title count.
    for (const Step& step : {Step{"\t", false}, Step{"x", true}}) {
        platform::Keyboard::type(step.typed);
        EXPECT_EQ(editor->okButton()->isEnabled(), step.enabled) << "after typing '" << step.typed << "'";
    }
    // Five presses remove all that is there: three spaces, the tab and the x.
    for (int i = 0; i < 5; ++i)
        platform::Keyboard::press(platform::Keyboard::Key::backspace);
    EXPECT_EQ(editor->titleField()->text(), "");
    EXPECT_FALSE(editor->okButton()->isEnabled());

    // A press on the disabled OK, as a finger makes it, does nothing.
    editor->hideKeyboard();
    runFor(1);
    press(editor->okButton());
    // Gives a press that was wrongly taken time to move the screen on; without the wait the state
    // check could pass too early.
    runFor(1);
    EXPECT_TRUE(inState(screen, screen->editMessageState()));
}

} // namespace
