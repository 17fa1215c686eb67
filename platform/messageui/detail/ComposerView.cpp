#include "platform/messageui/detail/ComposerView.h"

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace platform::detail {

namespace {

constexpr double kBarHeight = 44;
constexpr double kLineHeight = 24;
constexpr double kMargin = 10;

} // namespace

std::shared_ptr<View> makeComposerView(const std::string& title, const std::vector<std::string>& lines) {
    const Rect bounds = Screen::mainScreen().bounds();
    auto view = View::create(bounds);
    view->setBackgroundColor(Color::white());

    auto bar = Label::create({0, 0, bounds.size.width, kBarHeight});
    bar->setBackgroundColor(Color::grey(0.85));
    bar->setFont(Font::boldSystemFont(17));
    bar->setTextAlignment(TextAlignment::center);
    bar->setText(title);
    view->addSubview(bar);

    double y = kBarHeight + kMargin;
    for (const auto& line : lines) {
        auto label = Label::create({kMargin, y, bounds.size.width - 2 * kMargin, kLineHeight});
        label->setFont(Font::systemFont(15));
        label->setText(line);
        view->addSubview(label);
        y += kLineHeight;
    }
    return view;
}

} // namespace platform::detail
