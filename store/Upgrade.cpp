/*
 * Runs the upgrade purchase from its own screen. The buttons made in loadView start a purchase or
 * a restore through the screen's Purchase object, which reports back to upgradeDidFinished or
 * upgradeDidFailedWithMsg. Both outcomes, like the close button, end in closeUpgradeView, which
 * tells the delegate once. initWithDelegate has to make the screen, because it creates the
 * Purchase and registers it with the payment queue.
 */
#include "store/Upgrade.h"

#include "marketing/QZAnalitics.h"
#include "shell/QZReachabilityObserver.h"

#include "shell/ImageExtras.h"
#include "shell/QZNiceButton.h"

#include "store/Settings.h"
#include "store/StoreDevice.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Executor.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/store/PaymentQueue.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace {

// Title and message serve as localisation keys. Without a delegate the dismissal is not reported
// back, so such a notice leaves the screen open.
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
    // Needs a screen already owned by a shared_ptr, so this is done here and not in a constructor.
    screen->purchase_->setDelegate(std::static_pointer_cast<PurchaseDelegate>(screen));
    platform::PaymentQueue::defaultQueue().addTransactionObserver(screen->purchase_);
    return screen;
}

Upgrade::~Upgrade() {
    // A screen not made by initWithDelegate has no purchase_ and nothing to unregister.
    if (purchase_)
        platform::PaymentQueue::defaultQueue().removeTransactionObserver(purchase_.get());
}

void Upgrade::touhedYes() {
    makeInAppPurchaseWithRestore(false);
}

void Upgrade::touhedRestore() {
    makeInAppPurchaseWithRestore(true);
}

// Both checks come before any change to the screen, so after either alert the offer is still there
// for another try.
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
    // Drops delayed calls still scheduled for this screen, so that none fires while the purchase
    // is under way.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    working_ = true;
    // The spinner behind stays; the offer goes.
    if (purchaseView_)
        purchaseView_->removeFromSuperview();
    if (restore)
        purchase_->restorePurchsases();
    else
        purchase_->requestProductData();
}

void Upgrade::touhedNo() {
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    if (purchaseView_)
        purchaseView_->removeFromSuperview();
    closeUpgradeView();
}

void Upgrade::closeUpgradeView() {
    if (closed_)
        return;
    // Set before the delegate is called, so a close that comes back in during the callback ends at
    // the check above.
    closed_ = true;
    // Keeps the screen alive through the callback even if the delegate lets go of its last
    // reference.
    auto self = std::static_pointer_cast<Upgrade>(shared_from_this());
    if (auto d = delegate())
        d->upgradeVannicCharacterClose(self);
}

bool Upgrade::upgradeDidFinished() {
    auto self = std::static_pointer_cast<Upgrade>(shared_from_this());
    if (auto d = delegate())
        d->upgradeUserInterface();
    // Sends its event only if the settings record already holds the upgrade, so the packet must be
    // stored before this runs. The next event has no such condition.
    Settings::logAdsRemovedWith("upgrade pack");
    QZAnalitics::event("UpgradeCompleted");
    // The screen stays alive until the background step has handed the close back.
    platform::Executor::shared().execute([self] {
        // Looked up again because the delegate may have gone by now; the close is posted either
        // way.
        if (auto d = self->delegate())
            d->convertCompressedSoundsToWAVE();
        // Closing changes the interface, which belongs to the main thread, so it is posted there
        // and not called from the executor.
        platform::RunLoop::main().post([self] { self->closeUpgradeView(); });
    });
    return true;
}

bool Upgrade::upgradeDidFailedWithMsg(const std::string& message) {
    // The alert holds its delegate weakly, so the screen owns itself until the dismissal;
    // otherwise it could be gone before the close is sent.
    keptForAlert_ = std::static_pointer_cast<Upgrade>(shared_from_this());
    const auto& bundle = platform::Bundle::main();
    // Only the title and the button text are looked up here; message is shown as it arrives.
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
    // Moving the reference out ends the self-ownership, while the local copy keeps the screen
    // alive until the close below is done.
    auto kept = std::move(keptForAlert_);
    closeUpgradeView();
}

void Upgrade::loadView() {
    const bool tablet = StoreDevice::isTabletFamily();
    const auto screen = platform::Screen::mainScreen().bounds().size;
    // Only a phone exactly 568 points high gets the tall offsets; other phone heights use the last
    // value of each choice below.
    const bool tall = !tablet && screen.height == 568;
    // Tablets show the screen as a 540 x 620 form sheet.
    const platform::Rect frame = tablet ? platform::Rect{0, 0, 540, 620} : platform::Rect{0, 0, screen.width, screen.height};
    auto root = platform::View::create(frame);
    root->setBackgroundColor(platform::Color::white());
    purchaseView_ = platform::View::create(frame);
    root->addSubview(purchaseView_);
    // The screen owns its buttons, so a strong capture in their actions would be a cycle that
    // keeps it from being destroyed.
    std::weak_ptr<Upgrade> weak = std::static_pointer_cast<Upgrade>(shared_from_this());

    auto closeImage = imageNamed(tablet ? "ButtonCloseIpad.png" : "QZResources.bundle/images/close.png");
    const platform::Size closeSize = closeImage ? platform::Size{std::trunc(closeImage->size().width),
                                                                 std::trunc(closeImage->size().height)}
                                                : platform::Size{40, 40};
    const double e = tablet ? 0 : tall ? 46 : 2;
    // Sits flush with the right edge: on a phone 320 wide with the 40 point fallback size, x is
    // 320 - 40 = 280.
    closeButton_ = platform::Button::create(
        platform::ButtonType::custom,
        {std::trunc(frame.origin.x + frame.size.width - closeSize.width), std::trunc(frame.origin.y + e), closeSize.width,
         closeSize.height});
    if (closeImage)
        closeButton_->setImage(closeImage, platform::ControlState::normal);
    else
        closeButton_->setTitle(platform::Bundle::main().localizedString(kCloseTitle), platform::ControlState::normal);
    closeButton_->addAction(platform::ControlEvent::touchDown, [weak] {
        if (auto self = weak.lock())
            self->touhedNo();
    });
    purchaseView_->addSubview(closeButton_);

    const double w = tablet ? 400 : 200;
    const double s = tablet ? 540 : screen.width;
    const double y = tablet ? 510 : tall ? 427 : 383;
    // Centred in s: (320 - 200) / 2 = 60 on a phone 320 wide, (540 - 400) / 2 = 70 on a tablet.
    // The height goes in as 0, and the restore link is placed from the frame the finished button
    // reports, so this one is made first.
    yesButton_ = QZNiceButton::buttonWithExpandableText(platform::Bundle::main().localizedString("OK"),
                                                        {std::trunc((s - w) / 2), y, w, 0});
    yesButton_->addAction(platform::ControlEvent::touchDown, [weak] {
        if (auto self = weak.lock())
            self->touhedYes();
    });
    purchaseView_->addSubview(yesButton_);
    const auto yes = yesButton_->frame();
    restoreButton_ = QZNiceButton::buttonLinkWithExpandableText(
        platform::Bundle::main().localizedString("Restore Purchase"),
        {yes.origin.x, yes.origin.y + yes.size.height + 5, w, tablet ? 30.0 : 20.0});
    restoreButton_->addAction(platform::ControlEvent::touchDown, [weak] {
        if (auto self = weak.lock())
            self->touhedRestore();
    });
    purchaseView_->addSubview(restoreButton_);
    setView(root);
}
