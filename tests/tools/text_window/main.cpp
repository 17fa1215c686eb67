// text_window [--seconds N]
//
// An SDL window titled "Tuftin" (the front end the program uses) showing one text field that is
// being edited and, below it, a scroll view (points 0,100 to 320,400; content 2000 points high),
// for typing and turning the wheel from outside (xdotool under Xvfb). Prints one line per event,
// flushed at once:
//   change LOCATION+LENGTH 'REPLACEMENT'   (the delegate's should-change question, UTF-16 range)
//   return                                  (should-return)
//   end                                     (editing ended: Escape)
//   scroll Y                                (the scroll view's content offset moved)
// and, when the window closes, the seconds are over or SIGTERM or SIGINT came, "text 'TEXT'".
// Exit status 2 when no window can be opened.

#include "app/StopSignals.h"
#include "app/frontends/WindowFrontEnd.h"

#include "platform/ui/views/ScrollView.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

using namespace platform;

namespace {

class Printer : public TextFieldDelegate {
public:
    std::optional<bool> shouldChangeCharactersInRange(TextField&, TextRange range, const std::string& text) override {
        std::printf("change %zu+%zu '%s'\n", range.location, range.length, text.c_str());
        std::fflush(stdout);
        return true;
    }
    std::optional<bool> textFieldShouldReturn(TextField&) override {
        std::printf("return\n");
        std::fflush(stdout);
        return false;
    }
    void textFieldDidEndEditing(TextField&) override {
        std::printf("end\n");
        std::fflush(stdout);
    }
};

class ScrollPrinter : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView& view) override {
        std::printf("scroll %g\n", view.contentOffset().y);
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv) {
    std::optional<double> seconds;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: text_window [--seconds N]\n");
            return 2;
        }
    }
    // The program's own handling: a signal stops the run as a closed window does.
    StopSignals stopSignals;
    WindowFrontEnd front;
    std::string reason;
    if (!front.open(&reason)) {
        std::fprintf(stderr, "text_window: no window: %s\n", reason.c_str());
        return 2;
    }
    auto window = Window::create();
    window->setBackgroundColor(Color::white());
    window->makeKeyAndVisible();
    auto field = TextField::create(Rect::make(20, 40, 280, 32));
    field->setBorderStyle(TextBorderStyle::roundedRect);
    auto printer = std::make_shared<Printer>();
    field->setDelegate(printer);
    window->addSubview(field);
    field->becomeFirstResponder();
    auto scroll = ScrollView::create(Rect::make(0, 100, 320, 300));
    scroll->setBackgroundColor(Color::grey(0.9));
    scroll->setContentSize({320, 2000});
    auto scrolls = std::make_shared<ScrollPrinter>();
    scroll->setDelegate(scrolls);
    window->addSubview(scroll);
    std::printf("ready\n");
    std::fflush(stdout);
    front.run(window, seconds);
    std::printf("text '%s'\n", field->text().c_str());
    return 0;
}
