/*
 * Supplies the shop tests with a panel whose entries the test chooses and a screen to show it on.
 * The panel turns its id and tag pairs into buttons when the base class asks for them, and a touch
 * down on a button is passed back to the panel's buttonSelected. The helpers then read the panel's
 * title, spinner and buttons, so they need a panel that has been made first. Closings are counted
 * in one shared counter that is not reset between openings.
 */
#pragma once

// The purchase fixture with a store screen around a test panel that lists given packs under given
// tags as product buttons (the base panel lists none). open() puts the screen on the window and
// lets the products arrive.

#include "../purchase/PurchaseFixture.h"

#include "store/purchase/QZTuftinPurchaseButton.h"
#include "store/purchase/QZTuftinPurchaseViewController.h"
#include "store/purchase/PurchaseWithOffers.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/Label.h"

#include <utility>

class TestPanel : public PurchaseWithOffers {
public:
    TestPanel() = default;
    static std::shared_ptr<TestPanel> make(std::vector<std::pair<std::string, int>> entries) {
        auto panel = std::make_shared<TestPanel>();
        panel->initializeWithType(0);
        // The entries arrive after initializeWithType, so addPurchaseButtons must not be expected
        // to list anything until make has returned.
        panel->entries_ = std::move(entries);
        return panel;
    }
    void setEnabledProviders() override { inAppPurchaseEnabled_ = true; }
    void addPurchaseButtons() override {
        // The panel owns its buttons and a button owns its action. Strong captures of either would
        // form a cycle and keep both alive, so the action holds weak pointers.
        std::weak_ptr<TestPanel> weak = weakAs<TestPanel>();
        for (const auto& [id, tag] : entries_) {
            // Without in-app purchases the paid entries are left out and the free ones stay.
            if (!inAppPurchaseEnabled_ && !isFreePack(id))
                continue;
            auto button = QZTuftinPurchaseButton::initWithPack(PurchasePacks::sharedPacks()->getPackWithId(id), tag);
            button->addAction(platform::ControlEvent::touchDown, [weak, b = std::weak_ptr<platform::Button>(button)] {
                if (auto self = weak.lock())
                    self->buttonSelected(b.lock());
            });
            mutablePurchaseButtons().push_back(button);
        }
    }
    std::string findNoPurchaseOptionsText() override { return "none"; }

private:
    std::vector<std::pair<std::string, int>> entries_;
};

class ShopFixture : public PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
    }
    void TearDown() override {
        // The fixture lets go of its own screen and panel before the base class takes its
        // environment down.
        screen.reset();
        panel.reset();
        PurchaseFixture::TearDown();
    }
    void open(std::vector<std::pair<std::string, int>> entries, std::shared_ptr<PurchasePack> prepared = nullptr) {
        panel = TestPanel::make(std::move(entries));
        screen = QZTuftinPurchaseViewController::initWithPurchaseButtonsView(panel, std::move(prepared));
        // Set before the screen goes on the window, so a closing during the opening is counted
        // too.
        screen->setOnCloseBlock([this] { ++closes; });
        window()->setRootViewController(screen);
        runUntilIdle();
        runFor(0.05);
    }
    // Taps each alert's first button.
    void pressAlerts() {
        for (const auto& alert : alerts())
            alert->buttonAtIndex(0)->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
        runUntilIdle();
    }
    std::string status() const { return panel->lblTitle()->text(); }
    bool busy() const { return panel->activityIndicator()->isAnimating(); }
    // Needs a listed panel: the list pointer is null until the products have arrived, and the
    // index is not checked.
    std::shared_ptr<platform::Button> button(int i) const { return (*panel->purchaseButtons())[i]; }

    std::shared_ptr<TestPanel> panel;
    std::shared_ptr<QZTuftinPurchaseViewController> screen;
    int closes = 0;
};
