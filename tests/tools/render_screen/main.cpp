// render_screen: draws one of the shell's screens to a PNG in a temporary home, on the manual
// clock, and prints where its parts stand.
//
//   render_screen --screen about|settings|old-about|reminder-picker|notifications-guide
//                 [--device iphone|iphone5|ipad]
//                 [--retina] [--grid GRID.json] [--bundle DIR] --out OUT.png
//   render_screen --page URL [--device ...] [--retina] --out OUT.png
//   render_screen --screen gallery --lists LISTS.json [--tab 0|1|2] [--device ...] [--retina] --out OUT.png
//   render_screen --screen upgrade [--title TEXT] [--device ...] [--retina] --out OUT.png
//   render_screen --screen share-main|age-gate [--flows IDS] [--play] [--link FB|YT] [--age N] [--grid GRID.json]
//                 [--device ...] [--retina] --out OUT.png  (see ShareScreens.h)
//   render_screen --screen share-edit|share-converting|share-authorizing|share-publishing|share-after
//                 --flow ID [--type 0|1|2] [--keyboard] [--error DOMAIN:CODE] [--device ...] [--retina]
//                 --out OUT.png  (see ShareScreens.h)
//   render_screen --screen grid --server URL [--grid-page N] [--landscape] [--device ...] [--retina] --out OUT.png
//
// --page draws any page (file:, http:, https:) in a web view filling the device's screen, once it
// and its pictures are in.
//
// --screen gallery opens the video gallery over the grid value "videoLists" in LISTS.json (an
// object with "topList" and "newList"), on tab 0 (Top), 1 (New) or 2 (the user's list, which
// holds the first Top video, voted up). Every thumbnail is drawn into the cache first, so no
// request leaves the machine.
//
// --screen upgrade presents the no-ads upgrade screen over a stand-in scene (a form sheet on a
// tablet), after the first start's preparation of the bundle's archives, so that the kitten's
// resting picture shows behind it. The title defaults to a line of our own.
// --screen grid fetches the grid and its icons from the maker's server at URL, opens the native
// grid over a plain screen and moves to page N (counted from 0); an unreachable server is one
// error line and exit 2.
//
// --grid is copied to the home's Documents/Grid2.json before the screen is made, so its
// addresses decide which about buttons show.

#include "GridScreen.h"
#include "ShareScreens.h"

#include "shell/about/QZAboutSettingsViewController.h"
#include "shell/about/QZAboutUtils.h"
#include "shell/about/QZAboutViewController.h"
#include "shell/about/QZBigAboutButton.h"
#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsItemTime.h"
#include "shell/settings/QZSettingsTimePickerViewController.h"
#include "shell/settings/QZSettingsViewController.h"
#include "shell/QZUINavigationController.h"
#include "shell/foundation/QZUtils.h"
#include "shell/ShellConstants.h"
#include "scene/animation/SoundAnimation.h"
#include "store/NotificationsGuide.h"
#include "store/upgrade/Upgrade.h"
#include "tests/tools/common/StartupPreparation.h"
#include "platform/ui/views/Label.h"
#include "sharing/gallery/MediaInfo.h"
#include "sharing/gallery/MediaInfoTableViewCell.h"
#include "sharing/gallery/MediaList.h"
#include "sharing/gallery/MediaListTableView.h"
#include "sharing/gallery/MediaPreviewViewController.h"
#include "sharing/gallery/MyMediaList.h"
#include "sharing/gallery/QZMediaSegmentedControl.h"

#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/graphics/Image.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/WebView.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace {

// Everything the command line can say, with the value used when an option is absent. The optionals
// tell "not given" from an empty value; page and screen use the empty string for that. The share
// options sit in their own struct, filled by parseShareOption.
struct Options {
    std::string screen;
    std::string page;
    std::string device = "iphone5";
    bool retina = false;
    std::optional<std::string> grid;
    std::optional<std::string> lists;
    int tab = 0;
    std::string title = "Enjoy the kitten without any ads!";
    std::string server;
    int gridPage = 0;
    bool landscape = false;
    std::string bundle = TUFTIN_TOOL_BUNDLE_DIR;
    std::string out;
    ShareScreenOptions share;
};

const char* kUsage =
    "usage: render_screen --screen about|settings|old-about|reminder-picker|notifications-guide "
    "[--device iphone|iphone5|ipad] [--retina] [--grid GRID.json] [--bundle DIR] --out OUT.png\n"
    "       render_screen --page URL [--device iphone|iphone5|ipad] [--retina] --out OUT.png\n"
    "       render_screen --screen gallery --lists LISTS.json [--tab 0|1|2] [--device iphone|iphone5|ipad] "
    "[--retina] --out OUT.png\n"
    "       render_screen --screen grid --server URL [--grid-page N] [--landscape] [--device iphone|iphone5|ipad] "
    "[--retina] --out OUT.png\n"
    "       render_screen --screen upgrade [--title TEXT] [--device iphone|iphone5|ipad] [--retina] --out OUT.png\n"
    "       render_screen --screen share-main|age-gate [--flows PHOTOS,MAIL,FB,TW,YT] [--play] [--link FB|YT] "
    "[--age N] [--grid GRID.json] [--device iphone|iphone5|ipad] [--retina] --out OUT.png\n"
    "       render_screen --screen share-edit|share-converting|share-authorizing|share-publishing|share-after "
    "--flow ID [--type 0|1|2] [--keyboard] [--error DOMAIN:CODE] [--device iphone|iphone5|ipad] [--retina] "
    "--out OUT.png\n";

// Reads the options left to right, the last of a repeated option winning, and stops at the first
// bad one with a line on stderr and nullopt, after which main prints the usage. Checks that
// involve several options come after the loop, so the order on the command line does not matter.
std::optional<Options> parse(int argc, char** argv) {
    Options o;
    // Options that take any text are a table from the name to the field it fills; a new one needs
    // only a field and an entry. The pointers lead into the local o, so the table must not outlive
    // it.
    const std::map<std::string, std::string*> values{
        {"--screen", &o.screen}, {"--page", &o.page},  {"--device", &o.device},
        {"--bundle", &o.bundle}, {"--out", &o.out},     {"--title", &o.title},
        {"--server", &o.server}};
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--retina") {
            o.retina = true;
        } else if (name == "--landscape") {
            o.landscape = true;
        } else if (name == "--grid-page" && i + 1 < argc) {
            const std::string page = argv[++i];
            // At most four digits, so stoi below gets 0 to 9999 and cannot throw; a sign or a
            // blank is refused too. "0012" is page 12.
            if (page.empty() || page.size() > 4 || page.find_first_not_of("0123456789") != std::string::npos) {
                std::fprintf(stderr, "render_screen: --grid-page must be a page number, not '%s'\n", page.c_str());
                return std::nullopt;
            }
            o.gridPage = std::stoi(page);
        } else if (name == "--grid" && i + 1 < argc) {
            o.grid = argv[++i];
        } else if (name == "--lists" && i + 1 < argc) {
            o.lists = argv[++i];
        } else if (name == "--tab" && i + 1 < argc) {
            const std::string tab = argv[++i];
            if (tab != "0" && tab != "1" && tab != "2") {
                std::fprintf(stderr, "render_screen: --tab must be 0, 1 or 2, not '%s'\n", tab.c_str());
                return std::nullopt;
            }
            o.tab = tab[0] - '0';
        } else if (std::string error; parseShareOption(name, i, argc, argv, o.share, error)) {
            // parseShareOption returns true for its own options even when the value is wrong, so
            // the error text decides here. It is asked after the options above and before the
            // table, and a name it claims goes no further.
            if (!error.empty()) {
                std::fprintf(stderr, "render_screen: %s\n", error.c_str());
                return std::nullopt;
            }
        } else if (auto it = values.find(name); it != values.end() && i + 1 < argc) {
            *it->second = argv[++i];
        } else {
            // An option such as --grid at the very end of the line also lands here, because its
            // branch asks for i + 1 < argc before taking a value.
            std::fprintf(stderr, "render_screen: unknown or incomplete option '%s'\n", name.c_str());
            return std::nullopt;
        }
    }
    // A page makes --screen unnecessary; otherwise the name must be one that main knows how to
    // draw. A new screen has to be added both here and in main, where a name without a branch of
    // its own falls through to makeScreen.
    if (o.out.empty() || (o.page.empty() && o.screen != "about" && o.screen != "settings" &&
                          o.screen != "old-about" && o.screen != "reminder-picker" && o.screen != "gallery" &&
                          o.screen != "upgrade" && o.screen != "notifications-guide" && o.screen != "grid" &&
                          !isShareScreen(o.screen))) {
        std::fprintf(stderr, "render_screen: --screen and --out are required\n");
        return std::nullopt;
    }
    if (o.device != "iphone" && o.device != "iphone5" && o.device != "ipad") {
        std::fprintf(stderr, "render_screen: --device must be iphone, iphone5 or ipad, not '%s'\n",
                     o.device.c_str());
        return std::nullopt;
    }
    if (o.screen == "gallery" && !o.lists) {
        std::fprintf(stderr, "render_screen: --screen gallery needs --lists LISTS.json\n");
        return std::nullopt;
    }
    // Copied after the loop because --grid may come before or after the share options;
    // showShareScreen uses it to leave the given grid alone.
    o.share.gridGiven = o.grid.has_value();
    return o;
}

// Expects a device name that parse has accepted. iphone5 has one profile, so --retina changes
// nothing for it: "--device ipad --retina" gives RetinaPad, "--device iphone5 --retina" still
// RetinaPhone4Inch.
platform::DeviceProfile::Kind kindOf(const Options& o) {
    using Kind = platform::DeviceProfile::Kind;
    if (o.device == "iphone")
        return o.retina ? Kind::RetinaPhone : Kind::Phone;
    if (o.device == "ipad")
        return o.retina ? Kind::RetinaPad : Kind::Pad;
    return Kind::RetinaPhone4Inch;
}

void printFrame(const char* name, const platform::Rect& r) {
    std::printf("  %-14s x=%g y=%g w=%g h=%g\n", name, r.origin.x, r.origin.y, r.size.width, r.size.height);
}

// A dark stand-in for the scene the about screens are presented over.
std::shared_ptr<platform::ViewController> showScene(platform::Window& window) {
    auto scene = platform::ViewController::create();
    scene->view()->setBackgroundColor(platform::Color::grey(0.2));
    window.setRootViewController(scene);
    platform::RunLoop::main().runFor(1.0);
    return scene;
}

// Opens the about screen through QZAboutUtils and finds it again as the top of the presented
// navigation controller. If either cast fails the report is left out, but the scene is still
// returned and drawn.
std::shared_ptr<platform::ViewController> showAbout(platform::Window& window) {
    auto scene = showScene(window);
    QZAboutUtils::showAboutViewOnController(scene);
    platform::RunLoop::main().runFor(1.0);
    auto navigation =
        std::dynamic_pointer_cast<platform::NavigationController>(scene->presentedViewController());
    auto about = navigation
                     ? std::dynamic_pointer_cast<QZAboutViewController>(navigation->topViewController())
                     : nullptr;
    if (about) {
        std::printf("about screen: toys %s, website %s\n",
                    about->toysUrl() ? about->toysUrl()->c_str() : "(none)",
                    about->websiteUrl() ? about->websiteUrl()->c_str() : "(none)");
        if (about->toysButton())
            printFrame("Toys", about->toysButton()->frame());
        if (about->websiteButton())
            printFrame("My website", about->websiteButton()->frame());
        printFrame("How to play", about->htpButton()->frame());
        printFrame("footer", about->footer()->frame());
        std::printf("  content height %g\n", about->scrollView()->contentSize().height);
    }
    return scene;
}

// Builds the screens that need no scene behind them and prints what they hold before they enter
// the window. Any name but the two tested gives the reminder picker, so parse has to keep unknown
// names out.
std::shared_ptr<platform::ViewController> makeScreen(const std::string& screen) {
    if (screen == "notifications-guide") {
        auto guide = NotificationsGuide::create();
        guide->view(); // builds the page
        std::printf("notifications guide:\n");
        // Labels are taken for the steps and every other subview for a picture, printed in the
        // order of the subviews.
        for (const auto& view : guide->scrollView()->subviews()) {
            if (auto label = std::dynamic_pointer_cast<platform::Label>(view))
                std::printf("  step \"%s\"\n", label->text().c_str());
            else
                printFrame("picture", view->frame());
        }
        std::printf("  content height %g\n", guide->scrollView()->contentSize().height);
        return guide;
    }
    if (screen == "settings") {
        auto settings = QZSettingsViewController::create();
        auto table = settings->tableView();
        std::printf("settings: %d sections\n", table->numberOfSections());
        for (int s = 0; s < table->numberOfSections(); ++s) {
            auto header = settings->titleForHeaderInSection(*table, s);
            std::printf("  section %d: %d rows%s%s\n", s, table->numberOfRowsInSection(s),
                        header ? ", header " : "", header ? header->c_str() : "");
        }
        return QZUINavigationController::create(settings);
    }
    // The setting under this key must be a QZSettingsItemTime: the picker is made for it and its
    // value string is read below.
    auto item = std::dynamic_pointer_cast<QZSettingsItemTime>(
        QZSettingsController::settingForKey(kSettingDailyReminderTime));
    auto picker = QZSettingsTimePickerViewController::create(item);
    picker->setIsModalMode(true);
    std::printf("reminder picker at %s\n", item->getValueString().c_str());
    return QZUINavigationController::create(picker);
}

// Reports how the page's load ends.
class PageLog : public platform::WebViewDelegate {
public:
    void webViewDidFinishLoad(platform::WebView&) override { ended = true; }
    // A failure ends the load as well, so the wait in showPage stops on either outcome; failure
    // keeps the code for the message.
    void didFailLoadWithError(platform::WebView&, const platform::Error& error) override {
        ended = true;
        failure = error.code;
    }
    bool ended = false;
    std::optional<std::int64_t> failure;
};

// The web view is added to the window as a subview, so it is still there when main draws after
// this returns.
bool showPage(platform::Window& window, const std::string& url) {
    auto web = platform::WebView::create(window.bounds());
    auto log = std::make_shared<PageLog>();
    web->setDelegate(log);
    window.addSubview(web);
    web->loadRequest(url);
    // The wait may also come back with the page still loading, so ended is checked along with
    // failure: a code means the load failed, "no answer" that neither callback came.
    platform::testing::runMainLoopUntil([&] { return log->ended; });
    if (!log->ended || log->failure) {
        std::fprintf(stderr, "render_screen: the page did not load (%s)\n",
                     log->failure ? std::to_string(*log->failure).c_str() : "no answer");
        return false;
    }
    const auto size = web->documentSize();
    std::printf("page \"%s\": %g x %g points\n", web->pageTitle().c_str(), size.width, size.height);
    return true;
}

// Draws a thumbnail for every video into the gallery's cache, each in its own colour.
void drawThumbnails(const MediaList& lists) {
    int index = 0;
    platform::FileSystem::createDirectories(MediaInfoTableViewCell::iconStorePath());
    for (const auto& list : lists.mediaArray()) {
        for (const auto& info : *list) {
            // Six colours in turn: index 0 gives 0.35, 0.8, 0.85, index 3 has hue 0.5 and gives
            // 0.6, 0.55, 0.7, and the seventh video starts again with the first colour.
            const double hue = (index++ % 6) / 6.0;
            const auto colour = platform::Color::rgba(0.35 + 0.5 * hue, 0.8 - 0.5 * hue, 0.55 + 0.3 * (1 - hue));
            const auto picture = platform::Image::filled(200, 200, colour)->encodeJpeg(0.85);
            // The file name is made from the thumbnail's URL by the cell's own functions, so the
            // picture lies where the cell looks. Videos with the same URL share one file, and the
            // last one drawn stays.
            platform::FileSystem::writeFileAtomically(
                MediaInfoTableViewCell::getIconStringPath(MediaInfoTableViewCell::getKeyFromUrl(info->thumbnailUrl)),
                picture);
        }
    }
}

// Fills the shared lists first, then the thumbnails, then opens the gallery, so its rows and
// pictures are there when it first lays out. Returns null after a message when the file is
// unusable; otherwise main holds the returned controller until the drawing is done.
std::shared_ptr<platform::ViewController> showGallery(platform::Window& window, const Options& options) {
    const auto text = platform::FileSystem::readText(*options.lists);
    // A file that cannot be read, text that is not JSON and JSON that is not an object all end in
    // the same message.
    const auto json = text ? platform::Json::parse(*text) : std::nullopt;
    if (!json || !json->isDictionary()) {
        std::fprintf(stderr, "render_screen: '%s' holds no lists object\n", options.lists->c_str());
        return nullptr;
    }
    auto lists = MediaList::sharedMediaList();
    lists->updateListWithJson(*json);
    // Must come before drawThumbnails, which walks the user's list too. An empty Top list has no
    // front to take, so nothing is added then.
    if (!lists->topList()->empty())
        MyMediaList::sharedMyMediaList()->updateMedia(lists->topList()->front(), true, false, false);
    drawThumbnails(*lists);
    auto root = platform::ViewController::create();
    root->view()->setBackgroundColor(platform::Color::grey(0.2));
    auto navigation = platform::NavigationController::create(root);
    navigation->setNavigationBarHidden(true);
    window.setRootViewController(navigation);
    auto gallery = MediaPreviewViewController::initWithDelegate({});
    navigation->pushViewController(gallery, false);
    platform::RunLoop::main().runFor(1.0);
    // parse let only 0, 1 and 2 through, which keeps the index within the three tabs. Pressing the
    // button runs the gallery's own switch of tabs, and the report below reads the tab back from
    // the gallery.
    gallery->segmentedControl()->buttons()[static_cast<std::size_t>(options.tab)]->sendActionsForControlEvents(
        platform::ControlEvent::touchDown);
    platform::RunLoop::main().runFor(1.0);
    auto table = gallery->mediaTableViewController();
    std::printf("gallery: tab %d, %d rows (top %zu, new %zu, mine %zu)\n", gallery->selectedTab(),
                table->numberOfRowsInSection(0), lists->topList()->size(), lists->newList()->size(),
                lists->mediaArray()[MediaList::kMyList]->size());
    printFrame("header", gallery->header()->frame());
    printFrame("close", gallery->closeButton()->frame());
    printFrame("tabs", gallery->segmentedControl()->frame());
    printFrame("table", table->frame());
    return navigation;
}

// The resting picture of the scene: the first frame of the kitten's talking, as the scene sets it.
void setSceneRestingPicture() {
    // The first type that has frames wins, jpg before png; without frames in either, no start
    // picture is set here and the report in showUpgrade tells whether there is one.
    for (const char* type : {"jpg", "png"}) {
        auto frames = SoundAnimation::getImagesFromFolderAndImageType("tuftinTalkD", type);
        if (frames.empty())
            continue;
        // Sorted so that the front is the lowest path, whatever order the folder gave.
        std::sort(frames.begin(), frames.end());
        SoundAnimation::setAnimationStartImagePath(frames.front());
        return;
    }
}

// Takes the shared pointer, unlike the other show functions, because it is passed on to
// prepareStartupResources. The order is fixed: preparation, resting picture, scene, then the
// upgrade screen over it; null means the preparation did not finish.
std::shared_ptr<platform::ViewController> showUpgrade(const std::shared_ptr<platform::Window>& window,
                                                      const Options& options) {
    if (!tools::prepareStartupResources(window)) {
        std::fprintf(stderr, "render_screen: the start-up preparation did not finish\n");
        return nullptr;
    }
    setSceneRestingPicture();
    auto scene = showScene(*window);
    auto upgrade = Upgrade::initWithDelegate({});
    upgrade->setTitle(options.title);
    // The style must be set before the screen is presented. It depends on the current device
    // profile, which main set before making the window.
    if (platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad) {
        upgrade->setModalPresentationStyle(platform::ModalPresentationStyle::formSheet);
        upgrade->setModalTransitionStyle(platform::ModalTransitionStyle::flipHorizontal);
    }
    scene->presentViewController(upgrade, true);
    platform::RunLoop::main().runFor(1.0);
    std::printf("upgrade screen: scene picture %s\n", SoundAnimation::animationStartImage() ? "shown" : "missing");
    printFrame("view", upgrade->view()->frame());
    printFrame("background", upgrade->backgroundPicture()->frame());
    printFrame("badge", upgrade->imgNoAds()->frame());
    printFrame("title", upgrade->titleLbl()->frame());
    printFrame("OK", upgrade->btnYes()->frame());
    printFrame("restore", upgrade->restoreButton()->frame());
    printFrame("close", upgrade->closeButton()->frame());
    printFrame("spinner", upgrade->activityIndicator()->frame());
    return scene;
}

} // namespace

// Exit status 2 stands for a wrong command line, 1 for a screen that could not be set up or
// written, 0 for a written picture; the grid screen returns its own status.
int main(int argc, char** argv) {
    auto options = parse(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Goes first because renderGridScreen sets up its own clock, home and device; --bundle and
    // --grid are not passed on to it.
    if (options->screen == "grid")
        return renderGridScreen({kindOf(*options), options->server, options->gridPage, options->landscape, options->out});
    // The clock and the home must be in place before a screen asks for a time or a path. Being
    // declared first they are also destroyed last, after the window and the screens in it.
    platform::ManualClockScope clock;
    platform::testing::TemporaryHome home;
    platform::Bundle::setMainPath(options->bundle);
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(kindOf(*options)));
    if (options->grid) {
        // Read and write failures share one message. documentsPath is asked after the temporary
        // home is made, so the copy lands there.
        auto grid = platform::FileSystem::readFile(*options->grid);
        if (!grid ||
            !platform::FileSystem::writeFileAtomically(QZUtils::documentsPath("Grid2.json"), *grid)) {
            std::fprintf(stderr, "render_screen: cannot read the grid file '%s'\n", options->grid->c_str());
            return 1;
        }
    }

    auto window = platform::Window::create();
    window->makeKeyAndVisible();
    // Holds the screen until the picture is written. It stays empty for a page and for the share
    // screens, which are put into the window directly.
    std::shared_ptr<platform::ViewController> root;
    // A page comes before any screen name given with it, except grid, which has returned already.
    if (!options->page.empty()) {
        if (!showPage(*window, options->page))
            return 1;
    } else if (options->screen == "about") {
        root = showAbout(*window);
    } else if (options->screen == "gallery") {
        root = showGallery(*window, *options);
        if (!root)
            return 1;
    } else if (options->screen == "upgrade") {
        root = showUpgrade(window, *options);
        if (!root)
            return 1;
    } else if (isShareScreen(options->screen)) {
        if (!showShareScreen(*window, options->screen, options->share))
            return 1;
    } else if (options->screen == "old-about") {
        // Presented like the current about screen: a form sheet on a tablet.
        root = showScene(*window);
        auto older = QZAboutSettingsViewController::create();
        auto navigation = QZUINavigationController::create(older);
        navigation->setNavigationBarHidden(true);
        navigation->setModalPresentationStyle(platform::ModalPresentationStyle::formSheet);
        root->presentViewController(navigation, false);
        platform::RunLoop::main().runFor(1.0);
        std::printf("older about screen: facebook %s, twitter %s, newsletter %s\n",
                    older->facebookButton() ? "shown" : "hidden", older->twitterButton() ? "shown" : "hidden",
                    older->newsletterButton() ? "shown" : "hidden");
    } else {
        // Settings, the reminder picker and the notifications guide become the root themselves,
        // with no scene behind; makeScreen has printed their parts already.
        root = makeScreen(options->screen);
        window->setRootViewController(root);
        platform::RunLoop::main().runFor(1.0);
    }
    // Every branch has run the main loop by now, so the window is drawn settled. The path is
    // printed only once the file is written.
    if (!platform::renderWindowToPng(window, options->out)) {
        std::fprintf(stderr, "render_screen: cannot write '%s'\n", options->out.c_str());
        return 1;
    }
    std::printf("wrote %s\n", options->out.c_str());
    return 0;
}
