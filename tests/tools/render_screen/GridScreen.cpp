/*
 * Draws the native apps grid, fed by a live server, into a PNG and reports which page and group
 * ended up on screen. The steps build on each other: the host is checked first, then the clock,
 * home, device and network state are put in place, the grid and its icons are loaded, and only
 * then is a window made and the grid opened over a plain parent. A failed check prints one line to
 * stderr and ends the run.
 */
#include "GridScreen.h"

#include "tests/tools/common/GridToolHome.h"
#include "tests/tools/common/GridToolLoad.h"

#include "marketing/grid/QZAppsGridGroup.h"
#include "marketing/gridui/QZAppsGridUtils.h"
#include "marketing/gridui/QZAppsGridViewController.h"
#include "marketing/gridui/QZPageControl.h"

#include "platform/core/Log.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <optional>

namespace {

// A stand-in for the scene the grid opens over: a coloured screen with a caption, so that the
// dimmed snapshot shows.
std::shared_ptr<platform::ViewController> showParent(platform::Window& window) {
    auto parent = platform::ViewController::create();
    auto view = parent->view();
    view->setBackgroundColor(platform::Color::rgba(0.95, 0.75, 0.3, 1));
    auto caption = platform::Label::create({0, 40, view->bounds().size.width, 60});
    caption->setText("Tuftin");
    caption->setFont(platform::Font::boldSystemFont(40));
    caption->setTextAlignment(platform::TextAlignment::center);
    view->addSubview(caption);
    window.setRootViewController(parent);
    platform::RunLoop::main().runFor(0.5);
    return parent;
}

} // namespace

int renderGridScreen(const GridScreenOptions& options) {
    const auto host = tools::serverHostOf(options.server);
    if (!host) {
        std::fprintf(stderr, "render_screen: --screen grid needs --server http://HOST:PORT, not '%s'\n",
                     options.server.c_str());
        return 2;
    }
    platform::Log::setWritesToStandardError(false);
    // Both scopes last to the end of the function, so loading, layout and drawing share one clock,
    // started at the machine's present time, and one throwaway home.
    platform::ManualClockScope clock(platform::ManualClockScope::ExecutorKind::Inline, platform::SystemClock().now());
    platform::testing::TemporaryHome home;
    tools::setUpGridToolHome(home.file("grid-home"), options.device, platform::NetworkStatus::Wifi, *host);
    if (options.landscape)
        platform::Application::shared().setStatusBarOrientation(platform::InterfaceOrientation::landscapeRight);

    std::string error;
    auto grid = tools::loadGridWithIcons(error);
    // A null grid comes with a reason in error; a grid without groups did load but has no page to
    // draw, so the message says "no pages" instead.
    if (!grid || grid->getGroupCount() == 0) {
        std::fprintf(stderr, "render_screen: no grid from %s (%s)\n", options.server.c_str(),
                     grid ? "no pages" : error.c_str());
        return 2;
    }

    auto window = platform::Window::create();
    window->makeKeyAndVisible();
    auto parent = showParent(*window);
    if (!QZAppsGridUtils::showQZGridOnViewController(parent, true, [] {})) {
        std::fprintf(stderr, "render_screen: the grid has nothing to show\n");
        return 2;
    }
    platform::RunLoop::main().runFor(1.0);
    auto screen = std::dynamic_pointer_cast<QZAppsGridViewController>(parent->presentedViewController());
    if (!screen) {
        std::fprintf(stderr, "render_screen: the native grid did not open\n");
        return 1;
    }
    // Asking for the page that already shows skips the change. The page is read back below, so the
    // report tells where the screen stands, not what was asked.
    if (options.page != screen->pageControl()->currentPage())
        screen->changePageManualy(options.page, false);
    platform::RunLoop::main().runFor(1.0);
    const int page = screen->pageControl()->currentPage();
    // A page without a group still gets its line, with - for the id and an empty title.
    const auto group = screen->appsGridGroupForPage(page);
    std::printf("grid: page %d of %d, group %s \"%s\", background %s\n", page, screen->numberOfPages(),
                group ? group->groupId().value_or("-").c_str() : "-", group ? group->title().value_or("").c_str() : "",
                screen->backgroundName().c_str());
    if (!platform::renderWindowToPng(window, options.out)) {
        std::fprintf(stderr, "render_screen: cannot write '%s'\n", options.out.c_str());
        return 1;
    }
    std::printf("wrote %s\n", options.out.c_str());
    return 0;
}
