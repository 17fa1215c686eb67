/*
 * Opens a share screen filled with placeholder flows, brings one of its views up and prints the
 * frames of its parts, for the caller to draw afterwards. parseShareOption fills a
 * ShareScreenOptions from the command line; showShareScreen then either hands the phase names to
 * showPhaseScreen or opens the main view and, for the age gate, presses a destination in it. Both
 * paths build the screen through openScreenWith. The phase views are filled before they are shown,
 * and the run loop is run before frames are read, so that the numbers describe a settled layout.
 */
#include "ShareScreens.h"

#include "marketing/grid/QZAppsGrid.h"
#include "sharing/QZSharingPlaybackViewController.h"
#include "sharing/core/QZSharingFlow.h"
#include "sharing/core/QZSharingViewController.h"
#include "sharing/services/facebook/QZFacebookSsoManager.h"
#include "sharing/views/QZAgeScreeningView.h"
#include "sharing/views/QZSharingAfterPublishView.h"
#include "sharing/views/QZSharingAuthorizingView.h"
#include "sharing/views/QZSharingConvertingView.h"
#include "sharing/views/QZSharingEditTitleAndMessageView.h"
#include "sharing/views/QZSharingLabel.h"
#include "sharing/views/QZSharingMessageProgressCommonView.h"
#include "sharing/views/QZSharingMainView.h"
#include "sharing/views/QZSharingPublishingView.h"
#include "shell/widgets/QZBorderLabel.h"
#include "shell/widgets/QZLabel.h"
#include "shell/widgets/QZProgressBar.h"
#include "shell/widgets/QZTextField.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/Services.h"
#include "platform/graphics/Image.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/core/Error.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/text/TextView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Picker.h"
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

// Empty pieces are dropped: "FB,,TW," gives FB and TW, and an empty text gives an empty list.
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

// A share screen of the type (a video, a link or a picture) over the flows; a link screen names
// the flow that published the video.
std::shared_ptr<QZSharingViewController> openScreenWith(platform::Window& window,
                                                        std::vector<std::shared_ptr<QZSharingFlow>> flows,
                                                        QZShareType type, bool play,
                                                        const std::optional<std::string>& link) {
    auto screen = QZSharingViewController::create();
    screen->setCloseBlock([] {});
    screen->setShareType(type);
    screen->setFacebookSsoManager(QZFacebookSsoManager::create());
    // Only a video screen gets a playback controller: --play together with --link changes nothing,
    // since a link makes the screen a link screen.
    if (play && type == QZShareType::video)
        screen->setPlaybackViewController(QZSharingPlaybackViewController::create());
    auto mainView = QZSharingMainView::initWithSharingFlows(std::move(flows));
    if (link)
        mainView->setLinkSharingFlow(QZSharingFlow::create(*link));
    screen->setMainView(mainView);
    screen->setConvertingView(QZSharingConvertingView::create());
    // Video screens edit a title too; link and picture screens the message only.
    if (type == QZShareType::video)
        screen->setEditMessageView(QZSharingEditTitleAndMessageView::create());
    else
        screen->setEditMessageView(QZSharingEditMessageView::create());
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

// The link decides the type here: with --link the screen is a link screen, without it a video
// screen. The --type option plays no part on this path.
std::shared_ptr<QZSharingViewController> openShareScreen(platform::Window& window, const ShareScreenOptions& options) {
    std::vector<std::shared_ptr<QZSharingFlow>> flows;
    for (const auto& id : splitIds(options.flows))
        flows.push_back(QZSharingFlow::create(id));
    return openScreenWith(window, std::move(flows), options.link ? QZShareType::link : QZShareType::video,
                          options.play, options.link);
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
    // A button the view has made but not placed has no superview; it is still listed, marked
    // hidden.
    for (const auto& button : view.flowButtons())
        printFrame(button->currentTitle() + (button->superview() ? "" : " (hidden)"), button->frame());
}

// Turns the wheel as a finger would, a row at a time, so the gate re-centres after each choice.
void turnWheelTo(QZAgeScreeningView& gate, int age) {
    // Rows repeat the ages every 100, so row 207 stands for 7. From row 205 with age 7 the
    // remainder 5 is too low and two steps up reach 207; from row 220 thirteen steps down do. The
    // remainder closes in on the age without wrapping, which holds for ages 0 to 99: a larger one
    // would never match and the loop would not end.
    auto picker = gate.picker();
    while (picker && picker->selectedRowInComponent(0) % 100 != age) {
        // The row is read afresh on each turn because re-centring may have moved the wheel; a move
        // by whole hundreds leaves the remainder, and so the direction, unchanged.
        const int row = picker->selectedRowInComponent(0);
        const int step = row % 100 < age ? 1 : -1;
        picker->selectRow(row + step, 0, false);
        gate.didSelectRow(*picker, row + step, 0);
    }
}

} // namespace

namespace {

// A new name here is at once accepted by isShareScreen, but showPhaseScreen takes any name it does
// not test for as share-after, so it needs a branch there too.
constexpr const char* kPhaseScreens[] = {"share-edit", "share-converting", "share-authorizing", "share-publishing",
                                         "share-after"};

bool isPhaseScreen(const std::string& screen) {
    for (const char* name : kPhaseScreens)
        if (screen == name)
            return true;
    return false;
}

void printLabel(const std::string& name, const platform::Label& label) {
    printFrame(name, label.frame());
    std::printf("    text \"%s\" at %g pt\n", label.text().c_str(), label.font().pointSize());
}

// Serves the converting, authorizing, publishing and after-publish views alike. The bar and the
// spinner are listed only while not hidden, so the output shows which kind of progress the phase
// uses.
void printProgressView(const QZSharingMessageProgressCommonView& view) {
    std::printf("%s: progress type %u\n", view.className().c_str(), view.progressType());
    printFrame("panel", view.backgroundView()->frame());
    printFrame("logo", view.iconImageView()->frame());
    printLabel("message", *view.progressLabel());
    if (!view.progressBar()->isHidden())
        printFrame("bar", view.progressBar()->frame());
    if (!view.indeterminateProgress()->isHidden())
        printFrame("spinner", view.indeterminateProgress()->frame());
    printFrame(view.closeButton()->isHidden() ? "close (hidden)" : "close", view.closeButton()->frame());
}

void printEditor(const QZSharingEditMessageView& view) {
    std::printf("%s: view at y=%g%s\n", view.className().c_str(), view.frame().origin.y,
                platform::Keyboard::isShown() ? ", keyboard up" : "");
    printFrame("panel", view.backgroundView()->frame());
    printFrame("logo", view.iconImageView()->frame());
    // Only the video editor has a title, so the cast decides whether the title lines are printed.
    if (auto title = dynamic_cast<const QZSharingEditTitleAndMessageView*>(&view)) {
        printLabel("title caption", *title->titleLabel());
        printFrame("title field", title->titleField()->frame());
    }
    printLabel("caption", *view.messageLabel());
    printFrame("text box", view.messageView()->frame());
    printFrame("\"" + view.okButton()->currentTitle() + "\"", view.okButton()->frame());
}

// Fills the phase's view from one flow, shows it, raises its error if asked and prints it. An
// exception from the share code passes through to showShareScreen, which turns it into a failure.
bool showPhaseScreen(platform::Window& window, const std::string& name, const ShareScreenOptions& options) {
    auto flow = QZSharingFlow::create(options.flow);
    flow->setShareType(static_cast<QZShareType>(options.type));
    flow->setVideoTitle("Video");
    flow->setMessage("Tuftin sings a song for you!");
    auto screen = openScreenWith(window, {flow}, static_cast<QZShareType>(options.type), false, std::nullopt);
    const auto error = platform::Error::make(options.errorDomain.value_or(""), options.errorCode, "The request timed out.");
    auto& run = platform::RunLoop::main();
    if (name == "share-edit") {
        // The static casts in this function rest on openScreenWith, which has put the matching
        // view into each of the screen's places.
        auto view = std::static_pointer_cast<QZSharingEditMessageView>(screen->editMessageView());
        view->updateView(flow);
        screen->showEditMessageView(nullptr);
        run.runFor(1.0);
        if (options.keyboard) {
            auto title = std::dynamic_pointer_cast<QZSharingEditTitleAndMessageView>(view);
            if (title)
                title->titleField()->becomeFirstResponder();
            else
                view->messageView()->becomeFirstResponder();
            run.runFor(1.0);
        }
        printEditor(*view);
        return true;
    }
    std::shared_ptr<QZSharingMessageProgressCommonView> view;
    if (name == "share-converting") {
        view = std::static_pointer_cast<QZSharingMessageProgressCommonView>(screen->convertingView());
        view->updateView(flow);
        view->updateProgress(0.4f);
        screen->showConvertingView(nullptr);
        run.runFor(1.0);
        // The converting view's showError takes no error, so here the domain and code of --error
        // only switch the alert on.
        if (options.errorDomain)
            view->showError();
    } else if (name == "share-authorizing") {
        view = std::static_pointer_cast<QZSharingMessageProgressCommonView>(screen->authorizingView());
        view->updateView(flow);
        screen->showAuthorizingView(false, nullptr);
        run.runFor(1.0);
        if (options.errorDomain)
            view->showError(error, flow);
    } else if (name == "share-publishing") {
        view = std::static_pointer_cast<QZSharingMessageProgressCommonView>(screen->publishingView());
        view->updateView(flow);
        view->updateProgress(0.4f);
        screen->showPublishingView(false, nullptr);
        run.runFor(1.0);
        if (options.errorDomain)
            view->showError(error, flow);
    } else {
        // No error is raised in this phase, so --error has no effect on share-after.
        view = std::static_pointer_cast<QZSharingMessageProgressCommonView>(screen->afterPublishView());
        view->updateView(flow);
        screen->showAfterPublishView(false);
        run.runFor(1.0);
    }
    run.runFor(0.5);
    printProgressView(*view);
    // At most two button titles are printed. The joined second title is a temporary string, which
    // lives until the whole printf call is done, so its c_str is valid there.
    if (const auto& alert = view->errorAlert())
        std::printf("alert: \"%s\" / \"%s\" [%s%s]\n", alert->title().c_str(), alert->message().c_str(),
                    alert->buttonTitleAtIndex(0).c_str(),
                    alert->numberOfButtons() > 1 ? (", " + alert->buttonTitleAtIndex(1)).c_str() : "");
    return true;
}

} // namespace

bool isShareScreen(const std::string& screen) {
    return screen == "share-main" || screen == "age-gate" || isPhaseScreen(screen);
}

// A true result means the name was one of these options, not that its value was good: the caller
// must look at error as well. A bad value may already be stored in options by then, so options
// must be dropped when error is set.
bool parseShareOption(const std::string& name, int& i, int argc, char** argv, ShareScreenOptions& options,
                      std::string& error) {
    if (name == "--play") {
        options.play = true;
        return true;
    }
    if (name == "--keyboard") {
        options.keyboard = true;
        return true;
    }
    if (name != "--flows" && name != "--link" && name != "--age" && name != "--flow" && name != "--type" &&
        name != "--error")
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
    } else if (name == "--flow") {
        if (!knownId(value))
            error = "--flow: unknown flow id '" + value + "'";
        options.flow = value;
    } else if (name == "--type") {
        if (value != "0" && value != "1" && value != "2")
            error = "--type must be 0, 1 or 2, not '" + value + "'";
        // "2" becomes 2 by its distance from '0'. An empty value has no digit to read; it has
        // already set the error above.
        options.type = value.empty() ? 1 : value[0] - '0';
    } else if (name == "--error") {
        // The last colon splits the value, so a domain may hold colons itself: "net:http:404"
        // gives the domain net:http and the code 404.
        const auto colon = value.rfind(':');
        char* end = nullptr;
        const long long code = colon == std::string::npos ? 0 : std::strtoll(value.c_str() + colon + 1, &end, 10);
        // Without a colon end is still null, and the first test keeps it from being read. "net:"
        // needs its own test, because strtoll reads nothing there and leaves end at the
        // terminator, as after a whole number; "net:12x" stops at the x.
        if (colon == std::string::npos || colon == 0 || colon + 1 == value.size() || *end != '\0')
            error = "--error must be DOMAIN:CODE, not '" + value + "'";
        else
            options.errorDomain = value.substr(0, colon), options.errorCode = code;
    } else if (name == "--link") {
        if (value != "FB" && value != "YT")
            error = "--link must be FB or YT, not '" + value + "'";
        options.link = value;
    } else {
        char* end = nullptr;
        const long age = std::strtol(value.c_str(), &end, 10);
        // "12x" fails because strtol stops at the x. The upper limit of 99 is what turnWheelTo
        // relies on to finish.
        if (value.empty() || *end != '\0' || age < 1 || age > 99)
            error = "--age must be a whole number from 1 to 99, not '" + value + "'";
        options.age = static_cast<int>(age);
    }
    return true;
}

bool showShareScreen(platform::Window& window, const std::string& screen, const ShareScreenOptions& options) {
    if (isPhaseScreen(screen)) {
        try {
            return showPhaseScreen(window, screen, options);
        } catch (const platform::NamedException& e) {
            std::fprintf(stderr, "render_screen: %s: %s\n", screen.c_str(), e.reason().c_str());
            return false;
        }
    }
    // Online, so a network destination reaches the gate rather than the no-internet alert.
    platform::Services::install<platform::ReachabilityBackend>(std::make_shared<platform::FakeReachabilityBackend>());
    // The file is written before the screen opens, so the gate finds itself switched on. The order
    // of the tests matters: the write runs only for the age gate and only without --grid, so a
    // grid the user gave is not overwritten.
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
        // A button's tag is the index of its flow: tag 1 is the second id of --flows. Photos is
        // passed over and the first other button is pressed; if there is none, nothing is pressed
        // and the missing gate is reported below.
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
    // Whether the gate is still up is asked of the view again, while its parts are read from the
    // pointer fetched earlier, so they can be printed even after OK has closed it.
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
