#include "app/AppScript.h"
#include "app/ScriptRunner.h"

#include "platform/testing/UiTest.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

class Returns : public TextFieldDelegate {
public:
    std::optional<bool> textFieldShouldReturn(TextField&) override {
        ++returns;
        return true;
    }
    int returns = 0;
};

class ScriptRunnerTest : public UiTest {};

// A headless script types into the field it tapped, with the keys a person would press.
TEST_F(ScriptRunnerTest, TypeAndKeyCommandsReachTheFieldBeingEdited) {
    auto field = TextField::create(Rect::make(10, 10, 300, 30));
    auto returns = std::make_shared<Returns>();
    field->setDelegate(returns);
    window()->addSubview(field);
    auto parsed = AppScript::parse("0.1 type lost\n"
                                   "0.2 tap 50 20\n"
                                   "0.5 type Hello  kitten \xF0\x9F\x98\xBA\n"
                                   "0.6 key backspace\n"
                                   "0.7 key return\n"
                                   "0.8 key escape\n"
                                   "0.9 key backspace\n",
                                   "s.txt");
    ASSERT_TRUE(parsed.script) << parsed.error;
    ScriptRunner runner(window(), *parsed.script);
    runner.start();
    runFor(0.55);
    EXPECT_EQ(field->text(), "Hello  kitten \xF0\x9F\x98\xBA");
    runFor(1);
    EXPECT_EQ(field->text(), "Hello  kitten ");
    EXPECT_EQ(returns->returns, 1);
    EXPECT_FALSE(field->isEditing());
    // Typing with nothing edited fails its line: the first and the last.
    EXPECT_EQ(runner.failures(), 2);
    EXPECT_EQ(runner.completed(), 5);
}

} // namespace
