#include "ShareScreens.h"

#include "marketing/QZAppsGrid.h"
#include "sharing/QZSharingPlaybackViewController.h"
#include "sharing/core/QZSharingFlow.h"
#include "sharing/core/QZSharingViewController.h"
#include "sharing/services/QZFacebookSsoManager.h"
#include "sharing/views/QZAgeScreeningView.h"
#include "sharing/views/QZSharingAfterPublishView.h"
#include "sharing/views/QZSharingAuthorizingView.h"
#include "sharing/views/QZSharingConvertingView.h"
#include "sharing/views/QZSharingEditTitleAndMessageView.h"
#include "sharing/views/QZSharingLabel.h"
#include "sharing/views/QZSharingMainView.h"
#include "sharing/views/QZSharingPublishingView.h"
#include "shell/QZBorderLabel.h"
#include "shell/QZLabel.h"

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Services.h"
#include "platform/graphics/Image.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Picker.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

constexpr const char* kKnownIds[] = {"PHOTOS", "MAIL", "FB", "TW", "YT", "RR", "SW", "TEST"};

bool knownId(const std::string& id) {
    for (const char* known : kKnownIds)
        if (id == known)
            return true;
    return false;
}

std::vector<std::string> splitIds(const std::string& text) {
    std::vector<std::string> ids;
    std::stringstream in(text);
    std::string id;
    while (std::getline(in, id, ','))
        if (!id.empty())
            ids.push_back(id);
    return ids;
}

void printFrame(const std::string& name, const platform::Rect& r) {
    std::printf("  %-16s x=%g y=%g w=%g h=%g\n", name.c_str(), r.origin.x, r.origin.y, r.size.width, r.size.height);
}

std::shared_ptr<QZSharingViewController> openShareScreen(platform::Window& window, const ShareScreenOptions& options) {
    std::vector<std::shared_ptr<QZSharingFlow>> flows;
    for (const auto& id : splitIds(options.flows))
        flows.push_back(QZSharingFlow::create(id));
    auto screen = QZSharingViewController::create();
    screen->setCloseBlock([] {});
    screen->setShareType(options.link ? QZShareType::link : QZShareType::video);
    screen->setFacebookSsoManager(QZFacebookSsoManager::create());
    if (options.play && !options.link)
        screen->setPlaybackViewController(QZSharingPlaybackViewController::create());
    auto mainView = QZSharingMainView::initWithSharingFlows(flows);
    if (options.link)
        mainView->setLinkSharingFlow(QZSharingFlow::create(*options.link));
    screen->setMainView(mainView);
    screen->setConvertingView(QZSharingConvertingView::create());
    screen->setEditMessageView(QZSharingEditTitleAndMessageView::create());
    screen->setAuthorizingView(QZSharingAuthorizingView::create());
    screen->setPublishingView(QZSharingPublishingView::create());
    screen->setAfterPublishView(QZSharingAfterPublishView::create());
    // A warm room colour stands in for the kitten's scene behind the darkening.
    screen->addBackgroundImage(platform::Image::filled(32, 32, platform::Color::rgba(0.93, 0.72, 0.48)),
                               platform::ContentMode::scaleAspectFill);
    window.setRootViewController(screen);
    platform::RunLoop::main().runFor(1.0);
    return screen;
}

void printMainView(const QZSharingMainView& view) {
    std::printf("share main view: %zu buttons%s%s\n", view.flowButtons().size(), view.playButton() ? ", Play" : "",
                view.linkSharingFlow() ? ", link header" : "");
    printFrame("panel", view.backgroundView()->frame());
    printFrame("close", view.closeButton()->frame());
    if (view.linkIconView())
        printFrame("link icon", view.linkIconView()->frame());
    if (view.linkDoneLabel())
        printFrame("done text", view.linkDoneLabel()->frame());
    if (view.playButton())
        printFrame("Play", view.playButton()->frame());
    printFrame("\"" + view.columnTitleLabel()->text() + "\"", view.columnTitleLabel()->frame());
    for (const auto& button : view.flowButtons())
        printFrame(button->currentTitle() + (button->superview() ? "" : " (hidden)"), button->frame());
}

// Turns the wheel as a finger would, a row at a time, so the gate re-centres after each choice.
void turnWheelTo(QZAgeScreeningView& gate, int age) {
    auto picker = gate.picker();
    while (picker && picker->selectedRowInComponent(0) % 100 != age) {
        const int row = picker->selectedRowInComponent(0);
        const int step = row % 100 < age ? 1 : -1;
        picker->selectRow(row + step, 0, false);
        gate.didSelectRow(*picker, row + step, 0);
    }
}

} // namespace

bool isShareScreen(const std::string& screen) { return screen == "share-main" || screen == "age-gate"; }

bool parseShareOption(const std::string& name, int& i, int argc, char** argv, ShareScreenOptions& options,
                      std::string& error) {
    if (name == "--play") {
        options.play = true;
        return true;
    }
    if (name != "--flows" && name != "--link" && name != "--age")
        return false;
    if (i + 1 >= argc) {
        error = name + " needs a value";
        return true;
    }
    const std::string value = argv[++i];
    if (name == "--flows") {
        for (const auto& id : splitIds(value))
            if (!knownId(id))
                error = "--flows: unknown flow id '" + id + "'";
        options.flows = value;
    } else if (name == "--link") {
        if (value != "FB" && value != "YT")
            error = "--link must be FB or YT, not '" + value + "'";
        options.link = value;
    } else {
        char* end = nullptr;
        const long age = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || age < 1 || age > 99)
            error = "--age must be a whole number from 1 to 99, not '" + value + "'";
        options.age = static_cast<int>(age);
    }
    return true;
}

bool showShareScreen(platform::Window& window, const std::string& screen, const ShareScreenOptions& options) {
    // Online, so a network destination reaches the gate rather than the no-internet alert.
    platform::Services::install<platform::ReachabilityBackend>(std::make_shared<platform::FakeReachabilityBackend>());
    if (screen == "age-gate" && !options.gridGiven &&
        !platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(), "{\"ageScreen\": \"true\"}")) {
        std::fprintf(stderr, "render_screen: cannot write the grid\n");
        return false;
    }
    auto sharing = openShareScreen(window, options);
    auto view = sharing->mainView();
    if (screen == "share-main") {
        printMainView(*view);
        return true;
    }
    for (const auto& button : view->flowButtons()) {
        if (view->sharingFlows()[static_cast<std::size_t>(button->tag())]->id() == QZSharingFlow::kPhotos)
            continue;
        button->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
        break;
    }
    platform::RunLoop::main().runFor(0.5);
    auto gate = view->ageScreen();
    if (!gate) {
        std::fprintf(stderr, "render_screen: no age gate showed (is \"ageScreen\" \"true\" in the grid?)\n");
        return false;
    }
    if (options.age) {
        turnWheelTo(*gate, *options.age);
        gate->button()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
        platform::RunLoop::main().runFor(1.0);
    }
    std::printf("age gate: %s, title \"%s\"\n", view->ageScreen() ? "showing" : "closed",
                gate->titleLabel()->text().c_str());
    printFrame("panel", gate->background()->frame());
    printFrame("title", gate->titleLabel()->frame());
    if (gate->picker())
        printFrame("wheel", gate->picker()->frame());
    printFrame(gate->button()->currentTitle(), gate->button()->frame());
    printFrame("close", gate->closeButton()->frame());
    return true;
}
