// Overlay frames with their storage folder, the shared overlay animation storage and the coin
// balance counter, against real overlay folders in a temporary home and the generated pictures.

#include "store/status/BalanceCounter.h"
#include "store/status/QZAddon.h"
#include "store/status/QZStoreInventory.h"
#include "store/StoreGlobals.h"
#include "store/upgrade/SubAnimationFrames.h"
#include "store/upgrade/SubAnimationsStorage.h"

#include "scene/SceneGlobals.h"
#include "scene/animation/SubAnimFrameCoords.h"
#include "scene/animation/SubAnimation.h"
#include "scene/animation/SubAnimationFrame.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/testing/servers/MakerServer.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/TouchTesting.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::Rect;

// The overlay tests write small picture folders under a temporary home, load them back through the
// shared storage and then change the disk or the home to show what stays in memory. This helper
// gives them a folder with pictures f0.png, f1.png and so on, plus one coords.csv covering them
// all. The counter tests build a balance counter, put it on a test window with show(), which also
// sets the point to tap, and count the calls that reach a delegate. Storage and path prefix are
// process-wide, so the overlay fixture resets them after each test.
void writeOverlay(const std::string& folder, int frames) {
    const std::string dir = SubAnimation::addonStoregePath(SubAnimation::kAddonsFolder) + "/" + folder;
    platform::FileSystem::createDirectories(dir);
    std::string coords;
    for (int i = 0; i < frames; ++i) {
        platform::FileSystem::writeTextAtomically(dir + "/f" + std::to_string(i) + ".png",
                                                  platform::testing::MakerServer::squarePng(4));
        // One row per picture, read as x, y, width, height with no heading row. Only x changes:
        // row 1 is "1,1,2,3" and must come back as that rectangle for frame 1, so rows assigned to
        // the wrong picture would show in x.
        coords += std::to_string(i) + ",1,2,3\n";
    }
    platform::FileSystem::writeTextAtomically(dir + "/coords.csv", coords);
}

class OverlayTest : public ::testing::Test {
protected:
    // The scene globals keep the path prefix made from this test's home; without the reset the
    // next test would get paths into the wrong folder. home_ is destroyed after TearDown, so the
    // folder still exists while the resets run.
    void TearDown() override {
        StoreGlobals::resetForTesting();
        SceneGlobals::resetForTesting();
    }
    // Held in an optional so that a test can change homes midway: emplace() destroys the old home
    // before it makes the new one. Building it in place means a home exists before the test body
    // runs.
    std::optional<platform::testing::TemporaryHome> home_{std::in_place};
};

TEST_F(OverlayTest, StorageAnswersTheSameAnimationAndReadsItsFolderOnce) {
    writeOverlay("wave/bow", 2);
    const auto storage = SubAnimationsStorage::sharedSubAnimationsStorage();
    EXPECT_EQ(storage, SubAnimationsStorage::sharedSubAnimationsStorage());

    const auto first = storage->getSubAnimationForAnimation("wave", "bow");
    ASSERT_TRUE(first);
    ASSERT_EQ(first->subAnimationFrames().size(), 2u);
    // The frame keeps a path relative to the add-ons folder, not the full path on disk. Indexes
    // start at 0, so 1 is the second picture.
    EXPECT_EQ(first->getFrameForIndex(1)->animationImgPath(), "wave/bow/f1.png");
    EXPECT_EQ(first->getFrameForIndex(1)->frame(), Rect::make(1, 1, 2, 3));

    // Gone from disk, the cached animation still answers: the second call reads nothing.
    std::filesystem::remove_all(SubAnimation::addonStoregePath(SubAnimation::kAddonsFolder));
    const auto second = storage->getSubAnimationForAnimation("wave", "bow");
    // Compares pointers, so this holds only if the same object comes back, not an equal copy.
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->subAnimationFrames().size(), 2u);
    // The repeated request added no second entry. The key is the animation name and the overlay
    // name joined by a slash.
    ASSERT_EQ(storage->subAnimations().size(), 1u);
    EXPECT_EQ(storage->subAnimations().begin()->first, "wave/bow");

    // A missing folder is an empty animation, kept like any other.
    const auto missing = storage->getSubAnimationForAnimation("wave", "hat");
    EXPECT_TRUE(missing->subAnimationFrames().empty());
    EXPECT_EQ(storage->getSubAnimationForAnimation("wave", "hat"), missing);
}

TEST_F(OverlayTest, FramesShareOneStoragePrefixComputedOncePerRun) {
    // addonStoregePath itself is not cached and follows the current home, so the first home's
    // value has to be saved here for the later comparisons.
    const std::string firstHomeAddons = SubAnimation::addonStoregePath(SubAnimation::kAddonsFolder);
    const auto a = SubAnimationFrame::initWithAnimationImgPath("wave/bow/a.png", Rect::make(1, 2, 3, 4));
    const auto b = SubAnimationFrame::initWithAnimationImgPath("wave/bow/b.png", Rect::make(5, 6, 7, 8));
    // This first request for a full path fixes the shared prefix, so it has to come before the
    // home is changed.
    EXPECT_EQ(a->subAnimImgPath(), firstHomeAddons + "/wave/bow/a.png");

    // Another home: the prefix was computed once and stays for the run.
    home_.emplace();
    // Guards the next check: if both homes gave the same path, a kept prefix could not be told
    // from a fresh one.
    EXPECT_NE(SubAnimation::addonStoregePath(SubAnimation::kAddonsFolder), firstHomeAddons);
    // b has not been asked for its path before, so the old home in its answer shows that the
    // prefix is shared between frames and not stored in each one.
    EXPECT_EQ(b->subAnimImgPath(), firstHomeAddons + "/wave/bow/b.png");
    EXPECT_EQ(b->frame(), Rect::make(5, 6, 7, 8));

    SceneGlobals::resetForTesting();
    // The same frame object now answers with the new home, because the full path is put together
    // on request from the shared prefix and the frame's relative path.
    EXPECT_EQ(b->subAnimImgPath(), SubAnimation::addonStoregePath(SubAnimation::kAddonsFolder) + "/wave/bow/b.png");

    const auto item = std::make_shared<platform::Object>();
    auto frames = SubAnimationFrames::initWithAddonItem(item, {a});
    frames->addObject(b);
    const auto c = SubAnimationFrame::initWithAnimationImgPath("c.png", {});
    // The list grows from a, b to a, c, b here, and to a, c, b, c with the next insert. The same
    // frame may appear twice, and an index beyond the end is accepted.
    frames->insertObject(c, 1);
    frames->insertObject(c, 99);
    ASSERT_EQ(frames->frames().size(), 4u);
    EXPECT_EQ(frames->frames()[1], c);
    EXPECT_EQ(frames->frames()[2], b);
    EXPECT_EQ(frames->frames()[3], c) << "past the end appends";
    EXPECT_EQ(frames->addonItem(), item);
}

TEST_F(OverlayTest, InventoryAddonsSortByTheirDepth) {
    // The z values 2, 0, 1 disagree with both the listing order and the positions 1, 2, 3, so the
    // expected order can only come from sorting by z, lowest first.
    const auto inventory = QZStoreInventory::initWithDictionary(*platform::Json::parse(R"({"addOns": [
        {"addOnId": "cap", "position": 1, "z": 2}, {"addOnId": "bow", "position": 2, "z": 0},
        {"addOnId": "scarf", "position": 3, "z": 1}]})"));
    // The sort works in place on a vector of base-class pointers, so the inventory's add-ons are
    // copied into one; the add-on objects themselves stay shared.
    std::vector<std::shared_ptr<SubAnimAddOn>> worn(inventory->addons().begin(), inventory->addons().end());
    SubAnimFrameCoords::sharedCoords()->sortAddOnsByZIndex(worn, "wave", 0);
    std::vector<std::string> order;
    for (const auto& addOn : worn)
        order.push_back(addOn->addOnId());
    EXPECT_EQ(order, (std::vector<std::string>{"bow", "scarf", "cap"}));
}

// A delegate that opens the purchase screen, and one that does not implement it.
class Buyer : public BalanceCounterDelegate {
public:
    bool showPurchaseGoldenCoins() override {
        ++opened;
        return true;
    }
    int opened = 0;
};
class Bystander : public BalanceCounterDelegate {};

class CounterTest : public platform::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Set after the base set-up and before any test body creates a counter; TearDown undoes
        // the two in reverse order.
        platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
    }
    void TearDown() override {
        platform::Bundle::resetMain();
        UiTest::TearDown();
    }
    // The counter's view on the window; taps at its middle.
    void show(const std::shared_ptr<BalanceCounter>& counter) {
        window()->addSubview(counter->view());
        // The view is a direct child of the window, so its frame is already in window coordinates.
        // A phone counter at (0, 100), 135 by 29, gives the tap point (67.5, 114.5).
        const auto frame = counter->view()->frame();
        tapPoint = {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
    }
    // Overwritten by each show(), so a tap goes to the counter shown last.
    platform::Point tapPoint;
};

TEST_F(CounterTest, CoinPictureAndLabelAtThePhonesPlaces) {
    const auto counter = BalanceCounter::initAtPosition({10, 20}, {});
    EXPECT_EQ(counter->view()->frame(), Rect::make(10, 20, 135, 29));
    // Child frames are relative to the counter, so the position (10, 20) does not appear here and
    // the picture fills the whole view.
    EXPECT_EQ(counter->counterImg()->frame(), Rect::make(0, 0, 135, 29));
    EXPECT_EQ(counter->counterValue()->frame(), Rect::make(26, 4, 105, 21));
    EXPECT_EQ(counter->counterValue()->text(), "0");
    ASSERT_EQ(counter->view()->subviews().size(), 2u);
    EXPECT_EQ(counter->view()->subviews()[0], counter->counterImg()) << "the button under the label";
    // Negative and large values are printed as plain decimals: no clamping at zero and no digit
    // grouping.
    for (const int value : {-5, 0, 1234567}) {
        counter->setValue(value);
        EXPECT_EQ(counter->counterValue()->text(), std::to_string(value));
    }
    EXPECT_EQ(counter->supportedInterfaceOrientations(), 2u);
    EXPECT_FALSE(counter->shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation::landscapeLeft));
}

TEST_F(CounterTest, TapsReachOnlyADelegateThatOpensThePurchaseScreen) {
    const auto buyer = std::make_shared<Buyer>();
    const auto withBuyer = BalanceCounter::initAtPosition({0, 100}, buyer);
    show(withBuyer);
    // The middle of the counter lies inside the label, which covers x 26 to 131 and y 4 to 25, so
    // this also shows that the label lets taps through to the button beneath.
    platform::tapAt(window(), tapPoint);
    EXPECT_EQ(buyer->opened, 1);

    // Without a delegate the picture has no action at all; a delegate that lacks the message
    // gets nothing.
    const auto alone = BalanceCounter::initAtPosition({0, 200}, {});
    EXPECT_FALSE(alone->counterImg()->hasActions(platform::ControlEvent::touchDown));
    show(alone);
    platform::tapAt(window(), tapPoint);
    const auto bystander = std::make_shared<Bystander>();
    const auto withBystander = BalanceCounter::initAtPosition({0, 300}, bystander);
    show(withBystander);
    platform::tapAt(window(), tapPoint);
    // Called directly as well, so a delegate without the method must be harmless even when no tap
    // or button action is involved.
    withBystander->openPurchaseScreen();
    EXPECT_EQ(buyer->opened, 1);
}

// Changes only the device the fixture sets up. Googletest does not rerun the parent fixture's
// tests for a derived one, so tablet checks have to be written out here.
class TabletCounterTest : public CounterTest {
protected:
    platform::DeviceProfile::Kind deviceKind() const override { return platform::DeviceProfile::Kind::RetinaPad; }
};

TEST_F(TabletCounterTest, TabletPictureAndLabel) {
    const auto counter = BalanceCounter::initAtPosition({0, 0}, {});
    // The tablet frames are exactly twice the phone's: 135 by 29 becomes 270 by 58, and the
    // label's 26, 4, 105, 21 becomes 52, 8, 210, 42.
    EXPECT_EQ(counter->view()->frame(), Rect::make(0, 0, 270, 58));
    EXPECT_EQ(counter->counterValue()->frame(), Rect::make(52, 8, 210, 42));
    EXPECT_EQ(counter->counterValue()->font().pointSize(), 36);
}

} // namespace
