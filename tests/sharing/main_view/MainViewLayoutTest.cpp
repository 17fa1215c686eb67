/*
 * Checks the frames, texts, layer order and icons of the sharing main view on three devices by
 * comparing opened screens with two tables. One table holds what depends on the device, the other
 * what depends on the rows, and a member pointer in the device entry picks the matching numbers
 * from a row entry. The parameterized tests open their screens through the fixture and read the
 * finished view back. The last test calls the view's lookups directly and expects a named
 * exception for values they cannot map.
 */
#include "MainViewFixture.h"

#include "sharing/views/QZSharingButtonFactory.h"
#include "sharing/views/QZSharingLabel.h"

#include <cmath>

namespace {

using Kind = platform::DeviceProfile::Kind;

struct Expect {
    // Empty when the screen has no Play button, so its presence is compared with the button's
    // before the value is read.
    std::optional<double> playY;
    double titleY;
    // The first flow button starts below the title by the title's height plus the gap: 109 + 50 +
    // 7 = 166 on phone480 with five flows and Play.
    double firstY;
    // Space between two flow buttons, and also between Play and the title: 58 + 44 + 7 = 109.
    double gap;
};

struct Column {
    const char* name;
    // A plain function pointer, so the lambdas in the table can capture nothing. Each call builds
    // new flows, which keeps a flow changed for one device from reaching the next.
    std::vector<std::shared_ptr<QZSharingFlow>> (*flows)();
    bool play;
    const char* link; // the published flow's id on a link screen
    // Vertical positions on phone568 are those of phone480 plus 44, while the gap of an entry is
    // the same on all three devices.
    Expect phone480, phone568, tablet;
};

std::vector<std::shared_ptr<QZSharingFlow>> makeFlows(std::initializer_list<const char*> ids) {
    std::vector<std::shared_ptr<QZSharingFlow>> flows;
    for (const char* id : ids)
        flows.push_back(std::make_shared<PressedFlow>(id, QZShareType::video));
    return flows;
}

// The gap shrinks as rows are added, and Play counts as a row: five rows give 16, six give 7 and
// seven give 2. On a link screen, where the header stands above the title, the same gaps come two
// rows earlier, at three, four and five flows.
const Column kColumns[] = {
    {"five flows and Play: lifted, gap 7", [] { return makeFlows({"PHOTOS", "MAIL", "FB", "TW", "YT"}); }, true,
     nullptr, {58, 109, 166, 7}, {102, 153, 210, 7}, {219, 300, 369, 7}},
    {"five flows without Play: no lift, gap 16", [] { return makeFlows({"PHOTOS", "MAIL", "FB", "TW", "YT"}); },
     false, nullptr, {{}, 67, 133, 16}, {{}, 111, 177, 16}, {{}, 255, 333, 16}},
    {"six flows without Play: lifted, gap 7", [] { return makeFlows({"PHOTOS", "MAIL", "FB", "TW", "YT", "SW"}); },
     false, nullptr, {{}, 58, 115, 7}, {{}, 102, 159, 7}, {{}, 225, 294, 7}},
    {"six flows and Play: seven rows lifted most, gap 2",
     [] { return makeFlows({"PHOTOS", "MAIL", "FB", "TW", "YT", "SW"}); }, true, nullptr, {51, 97, 149, 2},
     {95, 141, 193, 2}, {197, 273, 337, 2}},
    {"an unavailable flow takes no row", [] {
         auto flows = makeFlows({"PHOTOS", "MAIL", "FB", "TW", "YT", "SW"});
         // The cast holds because makeFlows creates PressedFlow objects. With this flow off, six
         // flows and Play must give the same numbers as five flows and Play.
         std::static_pointer_cast<PressedFlow>(flows[5])->available = false;
         return flows;
     },
     true, nullptr, {58, 109, 166, 7}, {102, 153, 210, 7}, {219, 300, 369, 7}},
    {"four link flows: gap 7", [] { return makeFlows({"MAIL", "FB", "TW", "SW"}); }, false, "YT",
     {{}, 176, 233, 7}, {{}, 220, 277, 7}, {{}, 380, 449, 7}},
    {"five link flows: gap 2", [] { return makeFlows({"MAIL", "FB", "TW", "YT", "SW"}); }, false, "FB",
     {{}, 176, 228, 2}, {{}, 220, 272, 2}, {{}, 380, 444, 2}},
    {"three link flows: gap 16", [] { return makeFlows({"MAIL", "FB", "TW"}); }, false, "YT", {{}, 176, 242, 16},
     {{}, 220, 286, 16}, {{}, 380, 458, 16}},
};

struct Device {
    const char* name;
    Kind kind;
    platform::Rect panel;
    // Centres the column: 38 + 244 + 38 = 320 on a phone, 218 + 332 + 218 = 768 on the tablet.
    double columnX;
    double buttonHeight;
    // Shares the panel's right edge: 280 + 40 = 320 on a phone, 614 + 80 = 74 + 620 = 694 on the
    // tablet.
    platform::Rect close;
    platform::Rect linkIcon;
    // Ends 14 points above the title of a link screen: 114 + 48 + 14 = 176 on phone480, 290 + 76 +
    // 14 = 380 on the tablet.
    platform::Rect doneText;
    // Selects the Expect inside a Column that belongs to this device, so one test body serves them
    // all.
    const Expect Column::*expect;
    // The icon's inset from the button's left and its side.
    double iconX;
    double iconSide;
};

// Lets GoogleTest print the device's name in place of the struct's bytes. It is found through the
// argument's namespace, so it has to stay beside Device.
void PrintTo(const Device& device, std::ostream* out) { *out << device.name; }

const Device kDevices[] = {
    {"phone480", Kind::RetinaPhone, {0, 0, 320, 480}, 38, 44, {280, 2, 40, 40}, {90, 48, 140, 44},
     {45, 114, 230, 48}, &Column::phone480, 10, 30},
    {"phone568", Kind::RetinaPhone4Inch, {0, 0, 320, 568}, 38, 44, {280, 46, 40, 40}, {90, 92, 140, 44},
     {45, 158, 230, 48}, &Column::phone568, 10, 30},
    {"tablet", Kind::Pad, {74, 132, 620, 760}, 218, 74, {614, 132, 80, 80}, {264, 190, 240, 80},
     {174, 290, 420, 76}, &Column::tablet, 13, 50},
};

class MainViewLayoutTest : public MainViewTest, public ::testing::WithParamInterface<Device> {
protected:
    // Takes the kind from the parameter, so that the device under test and the expected numbers
    // come from the same entry.
    Kind deviceKind() const override { return GetParam().kind; }
};

TEST_P(MainViewLayoutTest, TheColumnStandsWhereTheRowCountPutsItAndFitsThePanel) {
    const Device& device = GetParam();
    for (const Column& column : kColumns) {
        SCOPED_TRACE(column.name);
        Opening opening;
        opening.play = column.play;
        if (column.link) {
            opening.type = QZShareType::link;
            opening.link = flow(column.link);
        }
        auto flows = column.flows();
        auto screen = openScreen(flows, opening);
        const auto& view = *screen->mainView();
        const Expect& expect = column.*device.expect;

        EXPECT_EQ(view.backgroundView()->frame(), device.panel);
        // Ends the test on a mismatch, because the lines below dereference both the button and the
        // optional.
        ASSERT_EQ(view.playButton() != nullptr, expect.playY.has_value());
        if (expect.playY) {
            EXPECT_EQ(view.playButton()->frame(),
                      platform::Rect::make(device.columnX, *expect.playY, device.columnX == 38 ? 244 : 332,
                                           device.buttonHeight));
        }
        EXPECT_EQ(view.columnTitleLabel()->frame(),
                  platform::Rect::make(0, expect.titleY, window()->bounds().size.width, device.buttonHeight == 44 ? 50 : 62));
        EXPECT_EQ(view.columnTitleLabel()->text(), column.link ? "Share link:" : "Share to:");

        std::size_t available = 0;
        // Counting what the flows report makes the entry with an unavailable flow expect five
        // buttons from six flows.
        for (const auto& f : flows)
            available += f->isAvailable() ? 1 : 0;
        ASSERT_EQ(view.flowButtons().size(), available);
        for (std::size_t i = 0; i < view.flowButtons().size(); ++i) {
            const auto frame = view.flowButtons()[i]->frame();
            SCOPED_TRACE(view.flowButtons()[i]->currentTitle());
            EXPECT_EQ(frame.origin.x, device.columnX);
            // Each row is one button and one gap below the last. On phone480 with five flows and
            // Play, the fifth starts at 166 + 4 * 51 = 370 and ends at 414, inside the 480-point
            // panel.
            EXPECT_EQ(frame.origin.y, expect.firstY + double(i) * (device.buttonHeight + expect.gap));
            EXPECT_LE(frame.maxY(), device.panel.maxY());
        }
        // The shade hangs from the title's middle, centred.
        const auto shade = view.shadeView()->frame();
        EXPECT_EQ(shade.origin.y, expect.titleY + view.columnTitleLabel()->frame().size.height / 2);
        EXPECT_EQ(shade.midX(), window()->bounds().midX());
    }
}

TEST_P(MainViewLayoutTest, TheLinkHeaderShowsWhereTheVideoWentAboveTheColumn) {
    const Device& device = GetParam();
    struct Case {
        const char* id;
        const char* done;
    };
    for (const Case& c : {Case{"FB", "Your video was uploaded to Facebook."},
                          Case{"YT", "Your video was uploaded to YouTube."}}) {
        SCOPED_TRACE(c.id);
        Opening opening;
        opening.type = QZShareType::link;
        opening.link = flow(c.id);
        const auto& view = *openScreen(flowsOf({"MAIL", "TW"}, QZShareType::link), opening)->mainView();
        ASSERT_TRUE(view.linkIconView());
        EXPECT_EQ(view.linkIconView()->frame(), device.linkIcon);
        ASSERT_TRUE(view.linkIconView()->image());
        EXPECT_EQ(view.linkIconView()->image()->size(), device.linkIcon.size);
        ASSERT_TRUE(view.linkDoneLabel());
        EXPECT_EQ(view.linkDoneLabel()->frame(), device.doneText);
        EXPECT_EQ(view.linkDoneLabel()->text(), c.done);
        // Zero means no limit on lines, so a long text may wrap within its frame.
        EXPECT_EQ(view.linkDoneLabel()->numberOfLines(), 0);
    }
    // A video screen has no header.
    const auto& plain = *openScreen(flowsOf({"MAIL"}))->mainView();
    EXPECT_FALSE(plain.linkIconView());
    EXPECT_FALSE(plain.linkDoneLabel());
}

TEST_P(MainViewLayoutTest, ThePanelIsBehindEverythingAndTheCloseButtonOnItsCornerInFront) {
    const Device& device = GetParam();
    auto screen = openScreen(flowsOf({"PHOTOS", "MAIL"}), Opening{QZShareType::video, true, nullptr});
    const auto& view = *screen->mainView();
    const auto& layers = view.subviews();
    // Panel, Play, shade, title, two flow buttons and close make seven. The size is asserted first
    // because the lines below index into the list.
    ASSERT_EQ(layers.size(), 7u);
    EXPECT_EQ(layers[0], view.backgroundView());
    EXPECT_EQ(layers[1], view.playButton());
    EXPECT_EQ(layers[2], view.shadeView());
    EXPECT_EQ(layers[3], view.columnTitleLabel());
    EXPECT_EQ(layers[4], view.flowButtons()[0]);
    EXPECT_EQ(layers[5], view.flowButtons()[1]);
    EXPECT_EQ(layers[6], view.closeButton());
    EXPECT_EQ(view.closeButton()->frame(), device.close);

    // The close button ends the share screen.
    press(view.closeButton());
    runFor(0.1);
    EXPECT_EQ(closes, 1);
}

TEST_P(MainViewLayoutTest, EveryDestinationShowsItsTextAndIcon) {
    const Device& device = GetParam();
    struct Case {
        const char* id;
        const char* text;
        bool icon;
    };
    const Case cases[] = {{"PHOTOS", "Photos", true}, {"MAIL", "Mail", true},     {"FB", "Facebook", true},
                          {"TW", "Twitter", true},    {"YT", "YouTube", true},    {"RR", "Renren", true},
                          {"SW", "Sina Weibo", true}, {"TEST", "Test", false}};
    std::vector<std::shared_ptr<QZSharingFlow>> flows;
    for (const Case& c : cases)
        flows.push_back(flow(c.id));
    auto screen = openScreen(flows);
    const auto& buttons = screen->mainView()->flowButtons();
    ASSERT_EQ(buttons.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.id);
        const auto& button = buttons[i];
        EXPECT_EQ(button->currentTitle(), c.text);
        // The tag is the flow's index in the list the screen was opened with.
        EXPECT_EQ(button->tag(), static_cast<std::int64_t>(i));
        EXPECT_TRUE(button->currentBackgroundImage());
        const auto icon = QZSharingButtonFactory::iconViewOf(*button);
        ASSERT_EQ(icon != nullptr, c.icon);
        const double inset = device.iconX;
        if (c.icon) {
            // Centres the icon in the button's height: (44 - 30) / 2 = 7 on a phone, (74 - 50) / 2
            // = 12 on the tablet.
            EXPECT_EQ(icon->frame(), platform::Rect::make(inset, (device.buttonHeight - device.iconSide) / 2,
                                                          device.iconSide, device.iconSide));
            // The title clears the icon with one inset on each side of it: 30 + 2 * 10 = 50 on a
            // phone, 50 + 2 * 13 = 76 on the tablet.
            EXPECT_EQ(button->titleEdgeInsets().left, device.iconSide + 2 * inset);
        } else {
            EXPECT_EQ(button->titleEdgeInsets().left, inset);
        }
    }
}

// The device name becomes the suffix of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Devices, MainViewLayoutTest, ::testing::ValuesIn(kDevices),
                         [](const auto& info) { return std::string(info.param.name); });

// The names the tables cannot map raise the named exception with their reason.
TEST_F(MainViewTest, UnknownIdsLinkFlowsAndShareTypesRaiseInvalidArgument) {
    auto view = QZSharingMainView::initWithSharingFlows({});
    auto mail = flow("MAIL");
    auto outside = flow("MAIL", static_cast<QZShareType>(3));
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string reason;
    };
    // The lambdas capture by reference, so the view and the flows must outlive the table. Two
    // reasons are built from the flow's own description and do not fix its wording here.
    const Case cases[] = {
        {"button id", [&] { view->createButtonForId("XX"); }, "Unknown button ID: XX"},
        {"link icon", [&] { QZSharingMainView::findIconForLinkFlow(*mail); }, "Unknown icon for flow: " + mail->description()},
        {"done text", [&] { QZSharingMainView::findDoneStringForLinkFlow(*mail); },
         "Unknown done-string for flow: " + mail->description()},
        {"share type", [&] { QZSharingMainView::findNoInternetConnectionMessageForFlow(*outside); },
         "Unknown share type 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            // Runs only when the call returned normally. An exception of another type passes the
            // handler below and GoogleTest reports it.
            ADD_FAILURE() << "no exception";
        } catch (const platform::NamedException& e) {
            EXPECT_EQ(e.name(), platform::NamedException::kInvalidArgument);
            EXPECT_EQ(e.reason(), c.reason);
        }
    }
    // A link screen for a destination without a header cannot be laid out.
    auto link = QZSharingMainView::initWithSharingFlows(flowsOf({"MAIL"}));
    // The flow is set before loading, because loading is the step that has to throw.
    link->setLinkSharingFlow(mail);
    EXPECT_THROW(link->loadViewWithFrame(window()->bounds()), platform::NamedException);
}

} // namespace
