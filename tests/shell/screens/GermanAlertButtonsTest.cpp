// Every two-button alert the program shows, with the German titles the generated bundle holds,
// shows each title whole in its button on the phone and the tablet, measured with the machine's
// own fonts: a title too wide for half the box stacks the buttons, and only one too wide for the
// whole box shrinks. English titles that fit keep the buttons side by side.

#include "platform/foundation/data/StringsTable.h"
#include "platform/graphics/TextLayout.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiState.h"
#include "platform/ui/Window.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::DeviceProfile;

// The alerts by their English button titles: the cancel button (if any) and the others.
struct TwoButtons {
    // Only names the case in failure output; no check reads it.
    const char* where;
    // Without a cancel title both buttons come from others, as in the child mode question, and
    // index 0 is then the first of those.
    std::optional<std::string> cancel;
    std::vector<std::string> others;
};

const TwoButtons kAlerts[] = {
    {"the microphone question", "Don't Allow", {"OK"}},
    {"the daily reminder question (store and settings)", "Don't Allow", {"OK"}},
    {"the child mode question", std::nullopt, {"YES", "NO"}},
    {"the yes/no questions (no ads, newsletter, news, report, restore)", "NO", {"YES"}},
    {"a sign-in error", "OK", {"Link my account"}},
};

// Each TEST_P body runs once for every device kind in the instantiation at the end.
class GermanAlertButtonsTest : public platform::UiTest,
                               public ::testing::WithParamInterface<DeviceProfile::Kind> {
protected:
    DeviceProfile::Kind deviceKind() const override { return GetParam(); }

    void SetUp() override {
        UiTest::SetUp();
        std::string error;
        // Read again for each test. If the file can't be read, the assertion below fails with the
        // reader's message, and a fatal failure in SetUp keeps the test body from running.
        german_ = platform::StringsTable::readFile(
            std::string(TUFTIN_TEST_BUNDLE_DIR) + "/de.lproj/Localizable.strings", &error);
        ASSERT_TRUE(german_) << error;
    }

    // Looks up a title by its English text. A missing entry is reported as a failure, but the
    // English text is returned so the remaining titles are still checked.
    std::string german(const std::string& english) {
        const auto* text = german_->find(english);
        EXPECT_TRUE(text) << "no German for " << english;
        return text ? *text : english;
    }

    std::shared_ptr<platform::AlertView> show(const std::optional<std::string>& cancel,
                                              const std::vector<std::string>& others) {
        auto alert = platform::AlertView::create("", "Möchtest du ans Zähneputzen erinnert werden?", {}, cancel,
                                                 others);
        alert->show();
        // Forces the layout now, because the tests read frames straight after this call.
        window()->layoutIfNeeded();
        return alert;
    }

    std::optional<platform::StringsTable> german_;
};

// How wide the label's text is drawn, in the font it is drawn with.
double drawnWidth(platform::Label& label) {
    // Measures with the fitted font, so a title that was shrunk is judged at the size it is shown
    // in.
    return platform::TextLayout::measureLine(label.text(), label.fittedFont(), platform::uiTextMeasurer()).width;
}

TEST_P(GermanAlertButtonsTest, EveryTitleIsShownWholeInsideItsButtonAndTheBox) {
    for (const auto& a : kAlerts) {
        SCOPED_TRACE(a.where);
        std::optional<std::string> cancel;
        // A missing cancel title must stay nullopt; an empty string would be a title of its own.
        if (a.cancel)
            cancel = german(*a.cancel);
        std::vector<std::string> others;
        for (const auto& other : a.others)
            others.push_back(german(other));
        auto alert = show(cancel, others);
        ASSERT_EQ(alert->numberOfButtons(), 2);
        for (int i = 0; i < 2; ++i) {
            auto button = alert->buttonAtIndex(i);
            ASSERT_TRUE(button);
            auto label = button->titleLabel();
            SCOPED_TRACE(label->text());
            // The label must carry the alert's own title, so a text shortened to fit would fail
            // here.
            EXPECT_EQ(label->text(), alert->buttonTitleAtIndex(i));
            EXPECT_TRUE(alert->boxFrame().contains(button->frame())) << "the button lies in the box";
            // The label's frame is in the button's coordinates, hence the comparison with the
            // button's bounds rather than its frame.
            EXPECT_TRUE(button->bounds().contains(label->frame())) << "the title lies in its button";
            // Half a point of slack absorbs rounding between the measured text and the laid-out
            // label.
            EXPECT_LE(drawnWidth(*label), label->bounds().width() + 0.5) << "the title is cut";
            // Shrinking is accepted down to 12 points; the full size, seen in the next test, is
            // 17.
            EXPECT_GE(label->fittedFont().pointSize(), 12);
        }
        // Closed without animation so this alert is gone before the next round shows its own.
        alert->dismissWithClickedButtonIndex(0, false);
    }
}

TEST_P(GermanAlertButtonsTest, NichtErlaubenStacksAtFullSizeWhileEnglishStaysSideBySide) {
    auto alert = show(german("Don't Allow"), {german("OK")});
    auto dontAllow = alert->buttonAtIndex(0), ok = alert->buttonAtIndex(1);
    EXPECT_EQ(dontAllow->titleLabel()->text(), "Nicht erlauben");
    EXPECT_EQ(dontAllow->titleLabel()->fittedFont().pointSize(), 17) << "it fits once stacked";
    EXPECT_LE(drawnWidth(*dontAllow->titleLabel()), dontAllow->titleLabel()->bounds().width() + 0.5);
    // Y grows downwards, so the smaller minY puts OK above the cancel button although cancel has
    // index 0.
    EXPECT_LT(ok->frame().minY(), dontAllow->frame().minY()) << "stacked, cancel last";
    // A stacked button takes the whole box width, which is the room that lets "Nicht erlauben"
    // keep 17 points.
    EXPECT_EQ(ok->frame().width(), platform::AlertView::kBoxWidth);
    alert->dismissWithClickedButtonIndex(0, false);

    auto english = show(std::string("Don't Allow"), {"OK"});
    auto cancel = english->buttonAtIndex(0), other = english->buttonAtIndex(1);
    // Equal tops mean one row: the English titles fit in half the box, so the same pair of buttons
    // isn't stacked.
    EXPECT_EQ(cancel->frame().minY(), other->frame().minY()) << "side by side";
    EXPECT_LT(cancel->frame().minX(), other->frame().minX()) << "cancel on the left";
    EXPECT_EQ(cancel->titleLabel()->fittedFont().pointSize(), 17);
}

INSTANTIATE_TEST_SUITE_P(Devices, GermanAlertButtonsTest,
                         ::testing::Values(DeviceProfile::Kind::RetinaPhone4Inch, DeviceProfile::Kind::RetinaPad),
                         [](const auto& info) {
                             // Every kind other than RetinaPad is named "Phone". Adding a second
                             // phone kind needs a new name here, since googletest refuses
                             // duplicate parameter names.
                             return std::string(info.param == DeviceProfile::Kind::RetinaPad ? "Tablet" : "Phone");
                         });

} // namespace
