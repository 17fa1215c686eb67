/*
 * Places a clear overlay over the key window and slides views up into its centre. The factory
 * sizes the overlay, and that size then decides where each added view starts and comes to rest.
 */
#include "marketing/QZAGWindowView.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

std::shared_ptr<QZAGWindowView> QZAGWindowView::initAndAddToKeyWindow() {
    auto overlay = std::make_shared<QZAGWindowView>();
    auto window = platform::Application::shared().keyWindow();
    overlay->setFrame(window ? window->bounds() : platform::Screen::mainScreen().bounds());
    overlay->setBackgroundColor(platform::Color::clear());
    if (window)
        window->addSubview(overlay);
    return overlay;
}

void QZAGWindowView::addSubviewAndCenterIt(const std::shared_ptr<platform::View>& view,
                                           std::function<void()> done) {
    if (!view)
        return;
    // Example: with bounds of 320 by 480 the view starts centred at (160, 720), below the visible
    // area, and ends at (160, 240).
    const platform::Rect area = bounds();
    const platform::Point centre{area.size.width / 2, area.size.height / 2};
    view->setCenter({centre.x, centre.y + area.size.height});
    addSubview(view);
    platform::View::animate(
        kSlideUpDuration, [view, centre] { view->setCenter(centre); },
        [done = std::move(done)](bool) {
            if (done)
                done();
        });
}
