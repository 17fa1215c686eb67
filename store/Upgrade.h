#pragma once

// Upgrade: the no-ads upgrade screen, presented modally by its delegate. So far a plain screen
// with a close button; the purchase flow grows in place. Closing sends the delegate
// upgradeVannicCharacterClose with the screen, once; the delegate dismisses it. Main thread only.

#include "shell/QZViewController.h"

#include <memory>

namespace platform {
class Button;
}

class Upgrade;

class UpgradeDelegate {
public:
    virtual ~UpgradeDelegate() = default;
    virtual void upgradeVannicCharacterClose(const std::shared_ptr<Upgrade>& upgrade) { (void)upgrade; }
};

class Upgrade : public QZViewController {
public:
    static constexpr const char* kCloseTitle = "Close";

    // The delegate is not retained.
    static std::shared_ptr<Upgrade> initWithDelegate(std::weak_ptr<UpgradeDelegate> delegate);

    std::shared_ptr<UpgradeDelegate> delegate() const { return delegate_.lock(); }
    bool shouldShowChildModeInstruction() const { return shouldShowChildModeInstruction_; }
    void setShouldShowChildModeInstruction(bool show) { shouldShowChildModeInstruction_ = show; }
    bool openedViaAlertView() const { return openedViaAlertView_; }
    void setOpenedViaAlertView(bool opened) { openedViaAlertView_ = opened; }

    // The close button's action; a second close is ignored.
    void close();
    bool isClosed() const { return closed_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }

    void loadView() override;
    std::string className() const override { return "Upgrade"; }

private:
    std::weak_ptr<UpgradeDelegate> delegate_;
    std::shared_ptr<platform::Button> closeButton_;
    bool shouldShowChildModeInstruction_ = false;
    bool openedViaAlertView_ = false;
    bool closed_ = false;
};
