// The inset text field, the text view that hands its taps on, the switch with a tag object, and
// the two-step window's place in the application's window list.

#include "WidgetTest.h"

#include "shell/widgets/QZTapAlertViewSwitch.h"
#include "shell/widgets/QZTextField.h"
#include "shell/QZUIWindow.h"
#include "shell/about/UITextViewWithLinks.h"

#include "platform/testing/TouchTesting.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/input/Event.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/Window.h"

#include <string>
#include <vector>

using platform::Point;
using platform::Rect;

namespace {

// A view that logs the touch phases that reach it.
class TouchLog : public platform::View {
public:
    explicit TouchLog(const Rect& frame) : View(frame) {}
    void touchesBegan(const platform::TouchSet&, const platform::Event&) override { log.push_back("began"); }
    void touchesMoved(const platform::TouchSet&, const platform::Event&) override { log.push_back("moved"); }
    void touchesEnded(const platform::TouchSet&, const platform::Event&) override { log.push_back("ended"); }
    void touchesCancelled(const platform::TouchSet&, const platform::Event&) override {
        log.push_back("cancelled");
    }
    std::vector<std::string> log;
};

} // namespace

class TextFieldSwitchAndTextViewTest : public WidgetTest {};

TEST_F(TextFieldSwitchAndTextViewTest, TextFieldInsetsItsTextEightPointsAndCentresIt) {
    const auto field = QZTextField::create(Rect::make(30, 40, 200, 31));
    EXPECT_EQ(field->contentVerticalAlignment(), platform::ContentVerticalAlignment::center);
    const struct {
        Rect bounds;
        Rect text;
    } cases[] = {
        {Rect::make(0, 0, 200, 31), Rect::make(8, 0, 184, 31)},
        {Rect::make(5, 7, 100, 20), Rect::make(8, 0, 84, 20)}, // the origin is not used
        {Rect::make(0, 0, 16, 10), Rect::make(8, 0, 0, 10)},
        {Rect::make(0, 0, 10, 10), Rect::make(8, 0, 0, 10)}, // never a negative width
    };
    for (const auto& c : cases) {
        EXPECT_EQ(field->textRectForBounds(c.bounds), c.text);
        EXPECT_EQ(field->editingRectForBounds(c.bounds), c.text);
        // The platform places the placeholder in the text rectangle.
        EXPECT_EQ(field->placeholderRectForBounds(c.bounds), c.text);
    }
    // Still a text field: a tap starts editing.
    window()->addSubview(field);
    platform::tapAt(window(), {100, 50});
    EXPECT_TRUE(field->isEditing());
}

TEST_F(TextFieldSwitchAndTextViewTest, TextViewHandsOnlyTheLiftToWhatIsBehindIt) {
    const auto parent = std::make_shared<TouchLog>(Rect::make(0, 0, 320, 400));
    const auto text = UITextViewWithLinks::create(Rect::make(20, 20, 280, 200));
    text->setText("Read the rules at the bottom of the page");
    parent->addSubview(text);
    window()->addSubview(parent);
    ASSERT_EQ(window()->hitTest({100, 100}, nullptr), text);

    platform::tapAt(window(), {100, 100});
    EXPECT_EQ(parent->log, (std::vector<std::string>{"ended"}));
    EXPECT_FALSE(text->isEditing()); // editable, yet a tap does not start editing

    // A finger that moves and is then cancelled reaches nobody.
    parent->log.clear();
    window()->handleTouches({{7, platform::TouchPhase::began, {100, 100}}});
    window()->handleTouches({{7, platform::TouchPhase::moved, {104, 101}}});
    window()->cancelAllTouches();
    EXPECT_TRUE(parent->log.empty());

    // Without a next responder the lift goes nowhere.
    const auto alone = UITextViewWithLinks::create(Rect::make(0, 0, 50, 50));
    alone->touchesEnded({}, platform::Event(0, {}));
}

TEST_F(TextFieldSwitchAndTextViewTest, SwitchKeepsItsTagObjectAndStillToggles) {
    auto tag = std::make_shared<platform::Object>();
    const std::weak_ptr<platform::Object> weakTag = tag;
    auto toggle = QZTapAlertViewSwitch::create(Rect::make(100, 100, 0, 0));
    toggle->setTagObject(std::move(tag));
    EXPECT_FALSE(weakTag.expired());
    EXPECT_EQ(toggle->tagObject(), weakTag.lock());
    EXPECT_EQ(toggle->frame().size, platform::Switch::kSize);

    int changes = 0;
    toggle->addAction(platform::ControlEvent::valueChanged, [&] { ++changes; });
    window()->addSubview(toggle);
    platform::tapAt(window(), {110, 110});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(changes, 1);

    // Released with the switch.
    toggle->removeFromSuperview();
    toggle.reset();
    EXPECT_TRUE(weakTag.expired());
}

TEST_F(TextFieldSwitchAndTextViewTest, TwoStepWindowIsListedByTheApplication) {
    auto other = QZUIWindow::create(Rect::make(0, 0, 100, 100));
    auto listed = platform::Application::shared().windows();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1], other);
    EXPECT_EQ(other->frame(), Rect::make(0, 0, 100, 100));

    other->makeKeyAndVisible();
    EXPECT_EQ(platform::Application::shared().keyWindow(), other);
    const std::weak_ptr<QZUIWindow> weak = other;
    listed.clear();
    other.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(platform::Application::shared().windows().size(), 1u);
}
