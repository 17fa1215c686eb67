#include "store/Upgrade.h"

#include "marketing/QZAnalitics.h"
#include "shell/QZReachabilityObserver.h"

#include "store/Settings.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Executor.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Color.h"
#include "platform/store/PaymentQueue.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"

namespace {

void showAlert(const std::string& title, const std::string& message, int tag,
               std::weak_ptr<platform::AlertViewDelegate> delegate = {}) {
    const auto& bundle = platform::Bundle::main();
    auto alert = platform::AlertView::create(bundle.localizedString(title), bundle.localizedString(message),
                                             std::move(delegate), bundle.localizedString("OK"));
    alert->setTag(tag);
    alert->show();
}

} // namespace

std::shared_ptr<Upgrade> Upgrade::initWithDelegate(std::weak_ptr<UpgradeDelegate> delegate) {
    auto screen = std::make_shared<Upgrade>();
    screen->delegate_ = std::move(delegate);
    screen->purchase_ = Purchase::create();
    screen->purchase_->setDelegate(std::static_pointer_cast<PurchaseDelegate>(screen));
    platform::PaymentQueue::defaultQueue().addTransactionObserver(screen->purchase_);
    return screen;
}

Upgrade::~Upgrade() {
    if (purchase_)
        platform::PaymentQueue::defaultQueue().removeTransactionObserver(purchase_.get());
}

void Upgrade::touhedYes() {
    makeInAppPurchaseWithRestore(false);
}

void Upgrade::touhedRestore() {
    makeInAppPurchaseWithRestore(true);
}

void Upgrade::makeInAppPurchaseWithRestore(bool restore) {
    if (!QZReachabilityObserver::sharedObserver()->hasInternetReachability()) {
        showAlert("No internet connection",
                  "You cannot make a purchase because you are currently not connected to the internet. Please make "
                  "sure you have an internet connection and try again.",
                  kNoInternetAlertTag);
        return;
    }
    if (!platform::PaymentQueue::canMakePayments()) {
        showAlert("Info", "You do not have in app purchases enabled.", 0);
        return;
    }
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    working_ = true;
    if (restore)
        purchase_->restorePurchsases();
    else
        purchase_->requestProductData();
}

void Upgrade::touhedNo() {
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    closeUpgradeView();
}

void Upgrade::closeUpgradeView() {
    if (closed_)
        return;
    closed_ = true;
    auto self = std::static_pointer_cast<Upgrade>(shared_from_this());
    if (auto d = delegate())
        d->upgradeVannicCharacterClose(self);
}

bool Upgrade::upgradeDidFinished() {
    auto self = std::static_pointer_cast<Upgrade>(shared_from_this());
    if (auto d = delegate())
        d->upgradeUserInterface();
    Settings::logAdsRemovedWith("upgrade pack");
    QZAnalitics::event("UpgradeCompleted");
    // The screen stays alive until the background step has handed the close back.
    platform::Executor::shared().execute([self] {
        if (auto d = self->delegate())
            d->convertCompressedSoundsToWAVE();
        platform::RunLoop::main().post([self] { self->closeUpgradeView(); });
    });
    return true;
}

bool Upgrade::upgradeDidFailedWithMsg(const std::string& message) {
    keptForAlert_ = std::static_pointer_cast<Upgrade>(shared_from_this());
    const auto& bundle = platform::Bundle::main();
    auto alert = platform::AlertView::create(bundle.localizedString("Info"), message,
                                             std::weak_ptr<platform::AlertViewDelegate>(keptForAlert_),
                                             bundle.localizedString("OK"));
    alert->setTag(kFailureAlertTag);
    alert->show();
    return true;
}

void Upgrade::didDismissWithButtonIndex(platform::AlertView& alert, int index) {
    (void)index;
    if (alert.tag() != kFailureAlertTag)
        return;
    auto kept = std::move(keptForAlert_);
    closeUpgradeView();
}

void Upgrade::loadView() {
    const auto size = platform::Screen::mainScreen().bounds().size;
    auto root = platform::View::create({0, 0, size.width, size.height});
    root->setBackgroundColor(platform::Color::white());
    closeButton_ = platform::Button::create(platform::ButtonType::roundedRect, {10, 10, 80, 40});
    closeButton_->setTitle(platform::Bundle::main().localizedString(kCloseTitle),
                           platform::ControlState::normal);
    std::weak_ptr<Upgrade> weak = std::static_pointer_cast<Upgrade>(shared_from_this());
    closeButton_->addAction(platform::ControlEvent::touchUpInside, [weak] {
        if (auto self = weak.lock())
            self->touhedNo();
    });
    root->addSubview(closeButton_);
    setView(root);
}
