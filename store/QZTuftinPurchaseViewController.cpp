/*
 * Builds the store screen in code: a close button and a balance label in the top row, the
 * remove-ads text below, and the shop panel in the remaining space. The panel is handed over at
 * creation and placed by loadView(). Both labels are filled by updateTexts(), which runs after
 * loading, before each appearance and on a mode change.
 */
#include "store/QZTuftinPurchaseViewController.h"

#include "store/QZCharacterStatusWithRewards.h"
#include "store/StoreConstants.h"
#include "store/TuftinPurchaseWithOffers.h"

#include "shell/VessioAppDelegate.h"

#include "platform/core/Format.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

std::shared_ptr<QZTuftinPurchaseViewController>
QZTuftinPurchaseViewController::initWithPurchaseButtonsView(std::shared_ptr<TuftinPurchaseWithOffers> panel) {
    auto screen = std::make_shared<QZTuftinPurchaseViewController>();
    screen->panel_ = std::move(panel);
    return screen;
}

int QZTuftinPurchaseViewController::toothpasteBalance() {
    auto delegate = VessioAppDelegate::getDelegate();
    // The cast yields null when the status is of another class, which then counts as a balance of
    // 0.
    auto status = delegate
                      ? std::dynamic_pointer_cast<QZCharacterStatusWithRewards>(delegate->characterStatus())
                      : nullptr;
    return status ? status->getVCBalance(kItemToothpaste) : 0;
}

void QZTuftinPurchaseViewController::setRemoveAdsMode(bool mode) {
    // May come before loadView(): updateTexts() skips labels that do not exist yet, and loadView()
    // applies the stored mode at its end.
    removeAdsMode_ = mode;
    updateTexts();
}

void QZTuftinPurchaseViewController::close() {
    // The block may drop the last reference to this screen.
    auto keepAlive = shared_from_this();
    // The block is taken out before it runs, so a nested close() does nothing and a new block set
    // meanwhile survives. The explicit null is needed because a moved-from std::function has an
    // unspecified state.
    auto block = std::move(onCloseBlock_);
    onCloseBlock_ = nullptr;
    if (block)
        block();
}

void QZTuftinPurchaseViewController::loadView() {
    const auto size = platform::Screen::mainScreen().bounds().size;
    auto root = platform::View::create({0, 0, size.width, size.height});
    root->setBackgroundColor(platform::Color::white());
    auto& bundle = platform::Bundle::main();

    closeButton_ = platform::Button::create(platform::ButtonType::roundedRect, {10, 10, 80, 40});
    closeButton_->setTitle(bundle.localizedString(kCloseTitle), platform::ControlState::normal);
    // The screen owns the button and the button its action; a strong capture would form a cycle
    // and keep the screen alive.
    std::weak_ptr<QZTuftinPurchaseViewController> weak =
        std::static_pointer_cast<QZTuftinPurchaseViewController>(shared_from_this());
    closeButton_->addAction(platform::ControlEvent::touchUpInside, [weak] {
        if (auto self = weak.lock())
            self->close();
    });
    root->addSubview(closeButton_);

    balanceLabel_ = platform::Label::create({100, 10, size.width - 110, 40});
    root->addSubview(balanceLabel_);
    removeAdsLabel_ = platform::Label::create({10, 60, size.width - 20, 40});
    root->addSubview(removeAdsLabel_);
    if (panel_) {
        // The panel starts below the two text rows: a screen 480 high leaves it 370.
        panel_->setFrame({0, 110, size.width, size.height - 110});
        root->addSubview(panel_);
    }
    setView(root);
    updateTexts();
}

void QZTuftinPurchaseViewController::viewWillAppear(bool animated) {
    QZViewController::viewWillAppear(animated);
    // The balance may have changed while the screen was hidden.
    updateTexts();
}

void QZTuftinPurchaseViewController::updateTexts() {
    if (balanceLabel_)
        balanceLabel_->setText(platform::format("%d", toothpasteBalance()));
    if (removeAdsLabel_) {
        removeAdsLabel_->setText(removeAdsMode_ ? platform::Bundle::main().localizedString(kRemoveAdsText)
                                                : "");
        removeAdsLabel_->setHidden(!removeAdsMode_);
    }
}
