// shop_shots --out DIR [--device iphone5|ipad] [--bundle DIR]
//
// Writes OUT/purchase_screen.png (the store screen with a panel listing the small, medium, big,
// infinite, restore, newsletter and video entries, prices from the store simulator), OUT/prepared.png
// (the screen opened to buy the small pack at once) and OUT/buttons.png (the list itself), and
// prints each button's tag, frame and texts. Bad input: one error line, exit status 2.

#include "character/TuftinCharacterStatus.h"
#include "marketing/grid/QZAppsGrid.h"
#include "marketing/RiduZoviRido.h"
#include "app/TuftinAppDelegate.h"
#include "store/purchase/PurchasePacks.h"
#include "store/purchase/QZRewardsPurchaseManager.h"
#include "store/Settings.h"
#include "store/StoreConstants.h"
#include "store/purchase/TuftinPurchasePacks.h"
#include "platform/core/ErrorObject.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/security/Keychain.h"
#include "platform/store/StoreSimulator.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/ToolArguments.h"
#include "store/purchase/PurchaseWithOffers.h"
#include "store/purchase/QZTuftinPurchaseButton.h"
#include "store/purchase/QZTuftinPurchaseViewController.h"
#include "store/rewards/QZAdRewardsController.h"
#include "shell/widgets/QZLabel.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/UiState.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <filesystem>

namespace {

// Returns the exit status itself, so main can report and leave in one statement, return
// failWith(...).
int failWith(const std::string& message) {
    std::fprintf(stderr, "shop_shots: %s\n", message.c_str());
    return 2;
}

// The order here is the order of the buttons down the panel and of the printed lines. main gives
// catalogue entries to five of these types; 201208111 and 201307111 get none there.
const int kTypes[] = {100, 101, 102, 201105059, 201208111, 201108021, 201307111};
constexpr int kNewsletterType = 201108021;

// The pack an entry shows: the store product of a paid type, the catalogue's "newsletter" pack
// for the newsletter (it is no store product), none for restore and the video.
std::shared_ptr<PurchasePack> packOfType(PurchasePacks& packs, int type) {
    if (type == kNewsletterType)
        return packs.getPackWithId(kPackNewsletter);
    // An empty identifier becomes a null pack, and the button is still made from its type alone.
    auto id = packs.getPurchaseIdentifier(type);
    return id ? packs.getPackWithId(*id) : nullptr;
}

// Supplies the button list and layout that PurchaseWithOffers asks for through its virtual
// methods. The packs come from the shared PurchasePacks, so main has to install and fill that
// before a panel is initialised.
class ShotPanel : public PurchaseWithOffers {
public:
    void setEnabledProviders() override { inAppPurchaseEnabled_ = true; }
    void addPurchaseButtons() override {
        auto packs = PurchasePacks::sharedPacks();
        for (int type : kTypes)
            mutablePurchaseButtons().push_back(QZTuftinPurchaseButton::initWithPack(packOfType(*packs, type), type));
    }
    // Stacks the buttons from the top with 2 points after each one, then makes the view as tall as
    // the stack. Two buttons 40 high land at y 0 and 42 and give a height of 84, the last gap
    // included. With add false the buttons are only moved, not added as subviews. The button list
    // must exist by now, as it is dereferenced unchecked.
    void positionAndAddButtons(bool add) override {
        double y = 0;
        for (const auto& button : *purchaseButtons()) {
            auto frame = button->frame();
            // Centres the button: one 280 wide in a 320 wide view starts at x 20.
            frame.origin = {(view()->bounds().size.width - frame.size.width) / 2, y};
            button->setFrame(frame);
            if (add)
                view()->addSubview(button);
            y += frame.size.height + 2;
        }
        auto frame = view()->frame();
        frame.size.height = y;
        view()->setFrame(frame);
        if (delegate())
            delegate()->updateScrollViewContentSize(static_cast<int>(y));
    }
    std::string findNoPurchaseOptionsText() override { return "none"; }
};

} // namespace

int main(int argc, char** argv) {
    std::string out, device = "iphone5", bundle = TUFTIN_BUNDLE_DIR;
    // An option that needs a value but stands last fails its i + 1 test and falls through to the
    // unexpected argument error. A repeated option keeps its last value.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--device" && i + 1 < argc)
            device = argv[++i];
        else if (a == "--bundle" && i + 1 < argc)
            bundle = argv[++i];
        else
            return failWith("unexpected argument " + a + " (usage: --out DIR [--device iphone5|ipad])");
    }
    if (out.empty())
        return failWith("no --out folder (usage: --out DIR [--device iphone5|ipad])");
    if (device != "iphone5" && device != "ipad")
        return failWith("unknown device " + device + " (iphone5 or ipad)");
    // With an error code the call reports failure instead of throwing, and a folder that already
    // exists is no error.
    std::error_code error;
    std::filesystem::create_directories(out, error);
    if (error)
        return failWith("cannot make " + out + ": " + error.message());
    platform::Log::setWritesToStandardError(false);
    platform::ManualClockScope clockScope;
    // Set before any window is created, so that both screens are laid out for the chosen device.
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(
        device == "ipad" ? platform::DeviceProfile::Kind::RetinaPad : platform::DeviceProfile::Kind::RetinaPhone4Inch));
    platform::Bundle::setMainPath(bundle);
    // Home, keychain and store state all live under this folder, so a run neither reads nor
    // changes the user's own.
    platform::testing::ScratchFolder scratch;
    platform::Sandbox::setHome(scratch.file("home"));
    platform::Keychain::setDirectory(scratch.file("keychain"));
    auto store = platform::StoreSimulator::create(scratch.file("store"));
    platform::Services::install<platform::StoreService>(store);
    platform::Services::install<platform::ReachabilityBackend>(
        std::make_shared<platform::FakeReachabilityBackend>(platform::NetworkStatus::Wifi));
    auto delegate = TuftinAppDelegate::create();
    TuftinAppDelegate::install(delegate);
    auto packs = std::make_shared<TuftinPurchasePacks>();
    PurchasePacks::setSharedPurchasePacks(packs);
    std::string entries;
    for (int type : {100, 101, 102, 201105059, 201108021}) {
        const auto id = type == kNewsletterType ? std::optional<std::string>(kPackNewsletter)
                                                : packs->getPurchaseIdentifier(type);
        // A type without an identifier is left out of the catalogue. The comma below depends on
        // entries being non-empty, not on the loop position, so a skipped type leaves no stray
        // comma.
        if (!id)
            continue;
        // The small, medium and big types 100, 101 and 102 give 10, 20 and 30, from (type - 99) *
        // 10.
        const int amount = type == 201105059 ? 999999 : type == 201108021 ? 5 : (type - 99) * 10;
        // The amount is written as a JSON string, not a number: type 100 ends in "amount": "10".
        entries += std::string(entries.empty() ? "" : ",") + R"({"id": ")" + *id +
                   R"(", "price": "0.99", "items": [{"name": "toothpaste", "amount": ")" + std::to_string(amount) + R"("}]})";
    }
    // The grid must hold the catalogue before the packs are updated from it on the next line, and
    // both must precede the first panel, which looks its packs up by identifier.
    RiduZoviRido::sharedRiduZoviRido()->updateAppsGridWithJSONStr(R"({"iapuPacks": [)" + entries + "]}", true);
    packs->updatePurchasePacksFromGrid();
    delegate->setCharacterStatus(TuftinCharacterStatus::loadStatus());
    QZPurchaseManager::sharedManager();
    QZAdRewardsController::sharedController()->setAvailableAmountRewardedString("5");
    auto& loop = platform::RunLoop::main();

    // Builds a new panel and screen for each picture and returns false as soon as one cannot be
    // written. A null prepared pack opens the plain store screen. With list true it also prints
    // the buttons and writes buttons.png, a fixed name that a second such call would overwrite.
    auto shoot = [&](std::shared_ptr<PurchasePack> prepared, const std::string& name, bool list) -> bool {
        // Clears the interface state left by the preceding picture, since both calls share one
        // process.
        platform::resetUiStateForTesting();
        auto window = platform::Window::create();
        window->makeKeyAndVisible();
        auto panel = std::make_shared<ShotPanel>();
        panel->initializeWithType(0);
        auto screen = QZTuftinPurchaseViewController::initWithPurchaseButtonsView(panel, prepared);
        window->setRootViewController(screen);
        // Gives work waiting on the main loop half a second of its time to run before the screen
        // is drawn.
        loop.runFor(0.5);
        if (!platform::renderWindowToPng(window, out + "/" + name))
            return false;
        if (list && panel->purchaseButtons()) {
            for (const auto& b : *panel->purchaseButtons()) {
                // The list holds a more general button type; where the cast gives null, the tag
                // and frame are still printed, with empty texts.
                auto button = std::dynamic_pointer_cast<QZAbstractPurchaseButton>(b);
                const auto f = b->frame();
                std::printf("%lld (%g, %g, %g, %g) \"%s\" \"%s\"%s\n", static_cast<long long>(b->tag()), f.origin.x,
                            f.origin.y, f.size.width, f.size.height,
                            button && button->packLabel() ? button->packLabel()->text().c_str() : "",
                            button && button->priceLabelView() ? button->priceLabelView()->text().c_str() : "",
                            button && button->packNoAdsLabel() ? " +NO ADS" : "");
            }
            // The same panel view goes into a plain window, to be drawn without the store screen
            // around it. This comes after the first picture is written, so moving the view cannot
            // alter that one.
            auto listWindow = platform::Window::create();
            listWindow->makeKeyAndVisible();
            auto holder = std::make_shared<platform::ViewController>();
            listWindow->setRootViewController(holder);
            holder->view()->setBackgroundColor(platform::Color::rgb255(50, 80, 97));
            holder->view()->addSubview(panel->view());
            if (!platform::renderWindowToPng(listWindow, out + "/buttons.png"))
                return false;
        }
        return true;
    };
    if (!shoot(nullptr, "purchase_screen.png", true))
        return failWith("cannot write the screen pictures to " + out);
    // Looked up by type, as the panel does, so the prepared pack is the one behind the small
    // entry.
    auto small = packs->getPurchaseIdentifier(100);
    if (!shoot(small ? packs->getPackWithId(*small) : nullptr, "prepared.png", false))
        return failWith("cannot write prepared.png to " + out);
    std::printf("wrote %s/purchase_screen.png, prepared.png, buttons.png\n", out.c_str());
    return 0;
}
