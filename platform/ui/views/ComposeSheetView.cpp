/*
 * Builds a sheet from a grey bar, a centred title, two text buttons and a column of one-line
 * labels, and passes the user's choice on as a bool. create() constructs the sheet and then runs
 * build(), since the button actions need a weak pointer that exists only once a shared pointer
 * owns the sheet. Later, setFrame() and layoutSubviews() fit the same subviews to a new width, and
 * a tap goes through send() or cancel() to the answer action.
 */
#include "platform/ui/views/ComposeSheetView.h"

#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/ViewSearch.h"
#include "platform/ui/Window.h"

#include "platform/foundation/files/Bundle.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double kBarHeight = 44;
constexpr double kButtonWidth = 70;
constexpr double kButtonPadding = 8;
constexpr double kLineHeight = 24;
constexpr double kMargin = 10;

// A bar button as wide as its title needs (a translated "Cancel" is longer), never narrower than
// the usual width nor wider than a third of the sheet, so the title stays between the two.
std::shared_ptr<Button> barButton(double sheetWidth, const std::string& title) {
    auto button = Button::create(ButtonType::custom, Rect::make(0, 0, kButtonWidth, kBarHeight));
    button->setTitle(std::string(title), ControlState::normal);
    button->setTitleColor(Color::rgb255(21, 126, 251), ControlState::normal);
    button->setTitleColor(Color::grey(0.6), ControlState::highlighted);
    // Measured after the title is set, as the width depends on it. On a 320-point sheet the cap is
    // 106: a fitted width of 90 is kept, 150 becomes 106 and 50 becomes 70. The outer max comes
    // last, so on a sheet under 210 points the usual 70 wins over the third.
    const double fitted = button->sizeThatFits({sheetWidth, kBarHeight}).width + 2 * kButtonPadding;
    const double width = std::max(kButtonWidth, std::min(fitted, std::floor(sheetWidth / 3)));
    button->setFrame(Rect::make(0, 0, width, kBarHeight));
    return button;
}

// The sheets in front-to-back order: later subviews first, a view's subviews before the view.
void collectSheets(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<ComposeSheetView>>& found) {
    const auto& subviews = view->subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
        collectSheets(*it, found);
    // Tested after the recursion, so a sheet nested in another comes before its container. The
    // subviews of a hidden sheet are searched all the same.
    if (auto sheet = std::dynamic_pointer_cast<ComposeSheetView>(view); sheet && isVisibleOnScreen(*sheet))
        found.push_back(sheet);
}

} // namespace

struct ComposeSheetView::Private {};

ComposeSheetView::ComposeSheetView(const Private&, const Rect& frame) {
    // Runs the override below with bar_ still null, so nothing is laid out yet.
    setFrame(frame);
}

std::shared_ptr<ComposeSheetView> ComposeSheetView::create(const Rect& frame, const std::string& title,
                                                           const std::vector<std::string>& lines) {
    auto sheet = std::make_shared<ComposeSheetView>(Private{}, frame);
    sheet->build(title, lines);
    return sheet;
}

void ComposeSheetView::build(const std::string& title, const std::vector<std::string>& lines) {
    const double width = bounds().size.width;
    setBackgroundColor(Color::white());

    bar_ = View::create(Rect::make(0, 0, width, kBarHeight));
    bar_->setBackgroundColor(Color::grey(0.85));
    addSubview(bar_);
    titleLabel_ = Label::create(Rect::make(0, 0, width, kBarHeight));
    titleLabel_->setFont(Font::boldSystemFont(17));
    titleLabel_->setTextAlignment(TextAlignment::center);
    titleLabel_->setAdjustsFontSizeToFitWidth(true);
    titleLabel_->setMinimumFontSize(10);
    titleLabel_->setText(title);
    addSubview(titleLabel_);

    cancelButton_ = barButton(width, Bundle::main().localizedString(kCancelTitle));
    // Weak, because the sheet owns the button and the button owns the action: a shared pointer
    // here would form a cycle.
    cancelButton_->addAction(ControlEvent::touchUpInside, [weak = weakAs<ComposeSheetView>()] {
        if (auto self = weak.lock())
            self->cancel();
    });
    addSubview(cancelButton_);
    sendButton_ = barButton(width, Bundle::main().localizedString(kSendTitle));
    sendButton_->addAction(ControlEvent::touchUpInside, [weak = weakAs<ComposeSheetView>()] {
        if (auto self = weak.lock())
            self->send();
    });
    addSubview(sendButton_);
    layoutSubviews();

    double y = kBarHeight + kMargin;
    for (const auto& line : lines) {
        auto label = Label::create(Rect::make(kMargin, y, width - 2 * kMargin, kLineHeight));
        label->setFont(Font::systemFont(15));
        label->setText(line);
        addSubview(label);
        lineLabels_.push_back(label);
        y += kLineHeight;
    }
}

void ComposeSheetView::setFrame(const Rect& frame) {
    View::setFrame(frame);
    // layoutSubviews() dereferences the title and buttons, which are null until build() has made
    // them.
    if (bar_) // built
        layoutSubviews();
}

void ComposeSheetView::layoutSubviews() {
    const double width = bounds().size.width;
    bar_->setFrame(Rect::make(0, 0, width, kBarHeight));
    const double sendWidth = sendButton_->frame().size.width;
    sendButton_->setFrame(Rect::make(width - sendWidth, 0, sendWidth, kBarHeight));
    // The title between the buttons, still centred on the bar, smaller where it would run under them.
    const double inset = std::max(cancelButton_->frame().size.width, sendWidth);
    // With a 90-point Cancel and a 70-point Send on 320 points, the inset is 90 and the title gets
    // 140, from 90 to 230.
    titleLabel_->setFrame(Rect::make(inset, 0, std::max(0.0, width - 2 * inset), kBarHeight));
    for (const auto& label : lineLabels_) {
        const Rect f = label->frame();
        // Only the width follows the sheet; each line keeps the y it got in build(), the first 54
        // and the next 78.
        label->setFrame(Rect::make(kMargin, f.origin.y, std::max(0.0, width - 2 * kMargin), kLineHeight));
    }
}

void ComposeSheetView::send() {
    // Keeps the sheet alive through the call, since the action may drop the last other reference
    // to it.
    auto self = shared_from_this();
    if (answerAction_)
        answerAction_(true);
}

void ComposeSheetView::cancel() {
    auto self = shared_from_this();
    if (answerAction_)
        answerAction_(false);
}

std::shared_ptr<ComposeSheetView> ComposeSheetView::frontmostIn(Window& window) {
    std::vector<std::shared_ptr<ComposeSheetView>> found;
    collectSheets(std::static_pointer_cast<View>(window.shared_from_this()), found);
    return found.empty() ? nullptr : found.front();
}

} // namespace platform
