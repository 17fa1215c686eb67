// Where the editors' and the progress views' parts stand on each device, and that their texts fit
// their boxes.

#include "MessageViewsFixture.h"

#include "sharing/views/QZSharingEditTitleAndMessageView.h"

#include "platform/graphics/TextLayout.h"
#include "platform/ui/UiState.h"

namespace {

using Kind = platform::DeviceProfile::Kind;
using platform::Rect;

// Lays out the editors and the publishing view on three device profiles and compares their frames
// with a table of expected positions in points. Each parameterised test runs once per table row,
// and the row's kind reaches the base fixture through deviceKind. Parts with a fixed place are
// compared exactly, while others are checked only for their order from top to bottom or for
// fitting their box. The progress view's positions also depend on its progress type, which the
// test switches by hand.
struct Device {
    const char* name;
    Kind kind;
    Rect logo;
    Rect titleCaption;
    Rect titleField;
    Rect caption;
    Rect textBox;
    Rect ok;
    double labelTop;      // types 1 and 2
    double barTop;
    double spinnerMidY;
};

// GoogleTest finds this overload by the argument's type and uses it to print the parameter in
// failure messages; without it the row would appear as raw bytes.
void PrintTo(const Device& device, std::ostream* out) { *out << device.name; }

// Rectangles are x, y, width, height. The two phone rows differ only in height: each top in
// phone568 lies 44 points lower, half of the 88 points between 480 and 568, so the content stays
// vertically centred. A change to one phone row therefore normally needs the same change in the
// other.
const Device kDevices[] = {
    {"phone480", Kind::RetinaPhone, {90, 64, 140, 44}, {30, 130, 260, 20}, {30, 154, 260, 32}, {30, 202, 260, 20},
     {30, 226, 260, 110}, {38, 354, 244, 44}, 196, 266, 290},
    {"phone568", Kind::RetinaPhone4Inch, {90, 108, 140, 44}, {30, 174, 260, 20}, {30, 198, 260, 32},
     {30, 246, 260, 20}, {30, 270, 260, 110}, {38, 398, 244, 44}, 240, 310, 334},
    {"tablet", Kind::Pad, {264, 222, 240, 80}, {154, 332, 460, 30}, {154, 366, 460, 50}, {154, 432, 460, 30},
     {154, 466, 460, 130}, {218, 620, 332, 74}, 132 + 290, 132 + 380, 132 + 380 + 70},
};

class MessageViewsLayoutTest : public MessageViewsTest, public ::testing::WithParamInterface<Device> {
protected:
    // The base fixture asks this virtual method for the device, so the screen is laid out for the
    // same row the expectations come from.
    Kind deviceKind() const override { return GetParam().kind; }
};

TEST_P(MessageViewsLayoutTest, TheTitleEditorStandsInThePanelWithItsLogoCaptionsAndBoxes) {
    const Device& device = GetParam();
    auto flow = phaseFlow("YT");
    flow->setVideoTitle("Video");
    auto editor = as<QZSharingEditTitleAndMessageView>(openEditor(flow)->editMessageView());
    // The cast gives null for an editor of another type; stopping here keeps the lines below from
    // dereferencing it.
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->iconImageView()->frame(), device.logo);
    EXPECT_EQ(editor->titleLabel()->frame(), device.titleCaption);
    EXPECT_EQ(editor->titleField()->frame(), device.titleField);
    // The background has to cover exactly the same rectangle as the field drawn over it, and
    // likewise for the description box below.
    EXPECT_EQ(editor->titleBackgroundView()->frame(), device.titleField);
    EXPECT_EQ(editor->messageLabel()->frame(), device.caption);
    EXPECT_EQ(editor->messageView()->frame(), device.textBox);
    EXPECT_EQ(editor->messageBackgroundView()->frame(), device.textBox);
    EXPECT_EQ(editor->okButton()->frame(), device.ok);
    EXPECT_EQ(editor->titleLabel()->text(), "Title:");
    EXPECT_EQ(editor->messageLabel()->text(), "Description:");
    // The invisible button under everything takes the touches outside the boxes; close is on top.
    const auto& subviews = editor->subviews();
    // Subviews are ordered from back to front, so the last one is on top and gets touches first.
    // The background button at index 1 has a single view behind it.
    EXPECT_EQ(subviews.back(), editor->closeButton());
    EXPECT_EQ(subviews[1], editor->backgroundButton());
    EXPECT_EQ(editor->backgroundButton()->frame(), editor->bounds());
    EXPECT_LE(editor->okButton()->frame().maxY(), editor->backgroundView()->frame().maxY());
}

TEST_P(MessageViewsLayoutTest, TheLinkEditorAsksForAComment) {
    const Device& device = GetParam();
    // For a share type other than video, openFor installs the plain message editor, which has no
    // title field.
    auto editor = as<QZSharingEditMessageView>(openEditor(phaseFlow("FB", QZShareType::link))->editMessageView());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->messageLabel()->text(), "Add your comment:");
    EXPECT_EQ(editor->okButton()->currentTitle(), "Post to Facebook");
    // The logo and the button stand where the title editor has them, so the table's values serve
    // again. The caption and box have no row of their own and are checked only for lying between
    // those two.
    EXPECT_EQ(editor->iconImageView()->frame(), device.logo);
    EXPECT_EQ(editor->okButton()->frame(), device.ok);
    EXPECT_LT(editor->iconImageView()->frame().maxY(), editor->messageLabel()->frame().minY());
    EXPECT_LT(editor->messageView()->frame().maxY(), editor->okButton()->frame().minY());
}

TEST_P(MessageViewsLayoutTest, TheMessageSitsBetweenTheLogoAndTheBarOrSpinnerAndFitsItsBox) {
    const Device& device = GetParam();
    auto screen = openFor(phaseFlow("YT"));
    // The view is taken from the screen without choosing the destination, so no phase runs and the
    // test alone sets the progress type.
    auto view = as<QZSharingMessageProgressCommonView>(screen->publishingView());
    const auto panel = view->backgroundView()->frame();
    const auto size = view->progressLabel()->frame().size;
    EXPECT_EQ(size, (platform::Size{QZSharingCommonView::byIdiom(420, 230), QZSharingCommonView::byIdiom(84, 56)}));

    view->setProgressType(0);
    EXPECT_EQ(view->progressLabel()->frame().center(), panel.center()) << "already type 0: centred from the start";
    // Ending with 0 checks that the label returns to the centre after types 1 and 2 have moved it
    // up.
    for (unsigned type : {1u, 2u, 0u}) {
        SCOPED_TRACE(type);
        view->setProgressType(type);
        const auto label = view->progressLabel()->frame();
        EXPECT_EQ(label.midX(), panel.midX());
        // Type 1 shows the bar, type 2 the spinner, and type 0 neither of them.
        EXPECT_EQ(view->progressBar()->isHidden(), type != 1);
        EXPECT_EQ(view->indeterminateProgress()->isHidden(), type != 2);
        if (type == 0) {
            EXPECT_EQ(label.center(), panel.center());
            continue;
        }
        EXPECT_EQ(label.minY(), device.labelTop);
        EXPECT_GT(label.minY(), device.logo.maxY()) << "below the logo";
        EXPECT_EQ(view->progressBar()->frame().minY(), device.barTop);
        EXPECT_EQ(view->progressBar()->frame().midX(), panel.midX());
        // On phone480 the label ends at 196 + 56 = 252, above the bar at 266; on the tablet at 422
        // + 84 = 506, above 512. Both indicators are measured for types 1 and 2, although one of
        // them is hidden each time.
        EXPECT_LE(label.maxY(), view->progressBar()->frame().minY());
        // Rounding the spinner's origin to whole points can shift its middle by up to half a
        // point, hence the tolerance.
        EXPECT_NEAR(view->indeterminateProgress()->frame().midY(), device.spinnerMidY, 0.5) << "on whole points";
        EXPECT_LE(label.maxY(), view->indeterminateProgress()->frame().minY());
    }
    try {
        view->setProgressType(3);
        // Reached only if the unknown type was accepted without an exception.
        ADD_FAILURE() << "no exception";
    } catch (const platform::NamedException& e) {
        EXPECT_EQ(e.reason(), "Unknown progressType 3");
    }

    // The longest done text fits its box: the font shrinks rather than the text running out.
    view->updateMessage("Cannot upload because your Google account is not connected with a YouTube account.");
    const auto& label = *view->progressLabel();
    // Proves that this text really made the font shrink; a text that fitted at the preferred size
    // would not exercise the rule.
    EXPECT_LT(label.font().pointSize(), label.preferredFontSize());
    // Measures at the label's width and final font but with unlimited height, so the result is the
    // full wrapped height rather than one cut to the box.
    const auto needed = platform::TextLayout::measure(label.text(), label.font(),
                                                      {label.bounds().size.width, platform::TextLayoutOptions::kUnlimited},
                                                      platform::LineBreakMode::wordWrap, platform::uiTextMeasurer());
    EXPECT_LE(needed.height, label.bounds().size.height);
}

// The row's name becomes the suffix of the test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Devices, MessageViewsLayoutTest, ::testing::ValuesIn(kDevices),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
