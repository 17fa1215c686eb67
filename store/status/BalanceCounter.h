#pragma once

// BalanceCounter: the add-on store's coin balance, a number on a coin picture; a tap asks the
// delegate (not retained) to open the purchase screen, only when a delegate was given and only
// when it implements showPurchaseGoldenCoins. Portrait only. Nothing in this app makes one.
// Main thread.

#include "platform/graphics/Geometry.h"
#include "platform/ui/controllers/ViewController.h"

#include <memory>

namespace platform {
class Button;
class Label;
}

// What the counter asks of its delegate; the default answers "not implemented".
class BalanceCounterDelegate {
public:
    virtual ~BalanceCounterDelegate() = default;
    virtual bool showPurchaseGoldenCoins() { return false; }
};

class BalanceCounter : public platform::ViewController {
public:
    // The counter at origin, as large as its coin picture.
    static std::shared_ptr<BalanceCounter> initAtPosition(platform::Point origin,
                                                         std::weak_ptr<BalanceCounterDelegate> delegate);

    std::string className() const override { return "BalanceCounter"; }
    void loadView() override;

    // Shows the number as "%d".
    void setValue(int value);
    void openPurchaseScreen();

    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const override {
        return orientation == platform::InterfaceOrientation::portrait;
    }
    platform::InterfaceOrientationMask supportedInterfaceOrientations() const override {
        return platform::kOrientationMaskPortrait;
    }

    const std::shared_ptr<platform::Button>& counterImg() const { return counterImg_; }
    const std::shared_ptr<platform::Label>& counterValue() const { return counterValue_; }

private:
    std::shared_ptr<platform::Button> counterImg_;
    std::shared_ptr<platform::Label> counterValue_;
    std::weak_ptr<BalanceCounterDelegate> delegate_;
    platform::Rect frame_;
};
