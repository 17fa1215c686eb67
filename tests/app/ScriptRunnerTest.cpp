#include "app/script/AppScript.h"
#include "app/script/ScriptRunner.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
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

class ScriptRunnerTest : public UiTest {
protected:
    // The script started on the window.
    std::unique_ptr<ScriptRunner> play(const std::string& text) {
        auto parsed = AppScript::parse(text, "s.txt");
        EXPECT_TRUE(parsed.script) << parsed.error;
        if (!parsed.script)
            return nullptr;
        auto runner = std::make_unique<ScriptRunner>(window(), *parsed.script);
        runner->start();
        return runner;
    }
};

// A headless script types into the field it tapped, with the keys a person would press.
TEST_F(ScriptRunnerTest, TypeAndKeyCommandsReachTheFieldBeingEdited) {
    auto field = TextField::create(Rect::make(10, 10, 300, 30));
    auto returns = std::make_shared<Returns>();
    field->setDelegate(returns);
    window()->addSubview(field);
    const auto runner = play("0.2 tap 50 20\n"
                             "0.5 type Hello  kitten \xF0\x9F\x98\xBA\n"
                             "0.6 key backspace\n"
                             "0.7 key return\n"
                             "0.8 key escape\n");
    ASSERT_TRUE(runner);
    runFor(0.55);
    EXPECT_EQ(field->text(), "Hello  kitten \xF0\x9F\x98\xBA");
    runFor(1);
    EXPECT_EQ(field->text(), "Hello  kitten ");
    EXPECT_EQ(returns->returns, 1);
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(runner->failures(), 0);
    EXPECT_EQ(runner->completed(), 5);
}

// A command that cannot be carried out ends the script there: it names its line and reason, the
// commands after it never run, and the run loop that plays the script returns.
TEST_F(ScriptRunnerTest, AFailedCommandEndsTheScriptAndStopsTheRun) {
    auto field = TextField::create(Rect::make(10, 10, 300, 30));
    window()->addSubview(field);
    const auto runner = play("0.1 tap 50 20\n"
                             "0.2 type kit\n"
                             "# the field stops being edited\n"
                             "0.3 key escape\n"
                             "0.4 type ten\n"
                             "0.5 tap 50 20\n"
                             "0.6 type never\n");
    ASSERT_TRUE(runner);
    const double start = clock().monotonic();
    runFor(5);
    EXPECT_NEAR(clock().monotonic() - start, 0.4, 0.05) << "the run ends at the failed command";
    EXPECT_EQ(runner->failures(), 1);
    EXPECT_EQ(runner->failure(), "line 5: no text field or text view is being edited");
    runFor(1);
    EXPECT_EQ(field->text(), "kit");
    EXPECT_FALSE(field->isEditing()) << "the tap after the failure never ran";
    EXPECT_EQ(runner->completed(), 3);
}

// Lines out of time order still run in time order; resign and activate drive the application's
// state as leaving the screen and coming back do.
TEST_F(ScriptRunnerTest, ResignAndActivateRunInTimeOrderWhateverTheLineOrder) {
    Application::shared().becomeActive();
    std::vector<std::string> heard;
    auto& center = NotificationCenter::defaultCenter();
    auto owner = std::make_shared<Object>();
    for (const char* name : {kApplicationWillResignActiveNotification, kApplicationDidBecomeActiveNotification})
        center.addObserver(owner, name, nullptr, [&heard](const Notification& n) { heard.push_back(n.name); });
    const auto runner = play("0.3 activate\n0.1 resign\n");
    ASSERT_TRUE(runner);
    runFor(0.2);
    EXPECT_EQ(Application::shared().applicationState(), Application::State::inactive);
    runFor(0.2);
    EXPECT_EQ(Application::shared().applicationState(), Application::State::active);
    EXPECT_EQ(heard, (std::vector<std::string>{kApplicationWillResignActiveNotification,
                                               kApplicationDidBecomeActiveNotification}));
    EXPECT_EQ(runner->completed(), 2);
    center.removeObserver(*owner);
}

} // namespace
