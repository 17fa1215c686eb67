/*
 * Builds the upgrade screen and takes it from the offer to the close. A tap on OK or restore leads
 * to makeInAppPurchaseWithRestore, which checks the network and payments and then starts the
 * purchase engine. The engine answers through upgradeDidFinished or upgradeDidFailedWithMsg, and
 * both paths, like touhedNo, end in closeUpgradeView, where closed_ limits the report to one.
 * Button and gate callbacks hold the screen weakly; the finish step and the failure alert hold it
 * strongly until they are done.
 */
#include "store/upgrade/Upgrade.h"

#include "marketing/analytics/QZAnalitics.h"
#include "scene/animation/SimpleAnimationViewController.h"
#include "scene/animation/SoundAnimation.h"
#include "shell/foundation/ImageExtras.h"
#include "shell/overlays/QZChildModeInstructionsControl.h"
#include "shell/widgets/QZNiceButton.h"
#include "shell/net/QZReachabilityObserver.h"
#include "shell/widgets/QZShadowLabel.h"
#include "shell/VessioAppDelegate.h"

#include "store/Settings.h"
#include "store/StoreDevice.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/threads/Executor.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Font.h"
#include "platform/store/PaymentQueue.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace {

// Title and message are localization keys, looked up here. With the default empty delegate nobody
// hears of the dismissal, so the screen stays as it was.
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
    // The engine needs a shared pointer to the screen, which a constructor could not yet supply;
    // hence this wiring in a factory. A screen made without it has no engine to buy with.
    screen->purchase_->setDelegate(std::static_pointer_cast<PurchaseDelegate>(screen));
    platform::PaymentQueue::defaultQueue().addTransactionObserver(screen->purchase_);
    return screen;
}

Upgrade::~Upgrade() {
    // A gate left on the key window would answer to nobody.
    if (childModeGate_)
        childModeGate_->removeFromSuperview();
    if (purchase_)
        platform::PaymentQueue::defaultQueue().removeTransactionObserver(purchase_.get());
}

void Upgrade::setTitle(std::string text) {
    // Kept because the title may be set before the view loads; viewDidLoad then copies it into the
    // label. The argument is moved only in the last call, after both other uses.
    titleText_ = text;
    if (titleLbl_)
        titleLbl_->setText(text);
    QZViewController::setTitle(std::move(text));
}

void Upgrade::touhedYes() {
    if (childModeGate_)
        return; // the gate is already asking
    if (VessioAppDelegate::getDelegate()->isChildModeActive() && !openedViaAlertView_) {
        showChildModeGate();
        return;
    }
    makeInAppPurchaseWithRestore(false);
}

void Upgrade::showChildModeGate() {
    auto gate = QZChildModeInstructionsControl::initWithUniversalSettings();
    childModeGate_ = gate;
    // The screen owns the gate and the gate holds these blocks. A strong capture would close a
    // cycle, and the destructor would never run.
    std::weak_ptr<Upgrade> weak = std::static_pointer_cast<Upgrade>(shared_from_this());
    gate->setOnConfirmBlock([weak] {
        if (auto self = weak.lock()) {
            // The gate goes first, so childModeGate_ is empty again if the purchase stops at an
            // alert. Otherwise the next tap on OK would return at once in touhedYes.
            self->removeChildModeGate();
            self->makeInAppPurchaseWithRestore(false);
        }
    });
    gate->setOnCancelBlock([weak] {
        if (auto self = weak.lock()) {
            self->removeChildModeGate();
            self->touhedNo();
        }
    });
    gate->setAlpha(0);
    // The key window is preferred so that the gate lies over the whole window, not just this
    // screen's view. The view's own window and then the view itself are the fallbacks.
    auto window = platform::Application::shared().keyWindow();
    if (!window && isViewLoaded())
        window = view()->window();
    if (window)
        window->addSubview(gate);
    else if (isViewLoaded())
        view()->addSubview(gate);
    platform::View::animate(kChildModeGateFadeIn, [gate] { gate->setAlpha(1); });
}

void Upgrade::removeChildModeGate() {
    // The move empties the member before the view is taken down, so code that runs during the
    // removal already sees no gate, and a second call does nothing.
    if (auto gate = std::move(childModeGate_))
        gate->removeFromSuperview();
}

void Upgrade::pauseCharacter() {
    if (upgradeAnimationView_ && upgradeAnimationView_->isViewLoaded())
        upgradeAnimationView_->pauseAnimations();
}

void Upgrade::touhedRestore() {
    makeInAppPurchaseWithRestore(true);
}

void Upgrade::makeInAppPurchaseWithRestore(bool restore) {
    // Both checks come before any change to the screen: a refusal leaves the offer and the kitten
    // as they were, and the user can try again.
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
    pauseCharacter();
    // Drops delayed calls still waiting for this screen, so that none runs into the store's work.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    working_ = true;
    // The scene picture, the background and the spinner stay; the offer and the badge go.
    if (purchaseView_)
        purchaseView_->removeFromSuperview();
    if (imgNoAds_)
        imgNoAds_->removeFromSuperview();
    // The spinner has been turning since viewDidLoad, so showing it is enough.
    if (activityIndicator_)
        activityIndicator_->setHidden(false);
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
    // Set before the delegate is called: if the delegate calls close() in its answer, the check
    // above ends that second pass.
    closed_ = true;
    pauseCharacter();
    // Keeps the screen alive through the call, even if the delegate lets go of its last reference
    // there.
    auto self = std::static_pointer_cast<Upgrade>(shared_from_this());
    if (auto d = delegate())
        d->upgradeVannicCharacterClose(self);
}

bool Upgrade::upgradeDidFinished() {
    // The delegate's interface changes at once and both events are logged before the slow sound
    // conversion starts. The close waits for the conversion, so the spinner stays up meanwhile.
    auto self = std::static_pointer_cast<Upgrade>(shared_from_this());
    if (auto d = delegate())
        d->upgradeUserInterface();
    Settings::logAdsRemovedWith("upgrade pack");
    QZAnalitics::event("UpgradeCompleted");
    // The screen stays alive until the background step has handed the close back.
    platform::Executor::shared().execute([self] {
        // The delegate is looked up again here, since it may have gone in the meantime. Then the
        // conversion is skipped, but the close is still posted to the main loop.
        if (auto d = self->delegate())
            d->convertCompressedSoundsToWAVE();
        platform::RunLoop::main().post([self] { self->closeUpgradeView(); });
    });
    return true;
}

bool Upgrade::upgradeDidFailedWithMsg(const std::string& message) {
    // A deliberate reference to itself. The alert gets the screen as a weak delegate, so without
    // this the screen could be gone before the dismissal arrives, and the close would not be
    // reported.
    keptForAlert_ = std::static_pointer_cast<Upgrade>(shared_from_this());
    const auto& bundle = platform::Bundle::main();
    // The message is shown as the engine passed it, without a localization lookup; showAlert would
    // have looked it up as a key.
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
    // Taking the reference into a local breaks the cycle made for the alert, yet keeps the screen
    // alive until this method returns.
    auto kept = std::move(keptForAlert_);
    closeUpgradeView();
}

void Upgrade::loadView() {
    setView(platform::View::create(platform::Screen::mainScreen().bounds()));
}

void Upgrade::viewDidLoad() {
    QZViewController::viewDidLoad();
    const bool tablet = StoreDevice::isTabletFamily();
    const auto screen = platform::Screen::mainScreen().bounds().size;
    // Only a height of exactly 568 points selects the tall layout; other phone heights use the
    // standard positions and background.
    const bool tall = !tablet && screen.height == 568;
    const auto& bundle = platform::Bundle::main();
    auto root = view();
    std::weak_ptr<Upgrade> weak = std::static_pointer_cast<Upgrade>(shared_from_this());
    if (upgradeAnimationView_)
        upgradeAnimationView_->setDelegate(std::weak_ptr<platform::Object>(weak));

    // The scene as it was, under everything.
    scenePicture_ = platform::ImageView::create(root->frame());
    scenePicture_->setImage(SoundAnimation::animationStartImage());
    scenePicture_->setContentMode(platform::ContentMode::scaleToFill);
    root->addSubview(scenePicture_);
    if (tablet) {
        // A form sheet: the scene picture keeps the full screen's size and is cut at the sheet.
        root->setFrame(platform::Rect::make(0, 0, 540, 620));
        root->setClipsToBounds(true);
    }
    // Read after the tablet resize, so the spinner, the offer and the close button are placed
    // within the 540 by 620 sheet rather than the full screen.
    const auto frame = root->frame();

    backgroundPicture_ = platform::ImageView::createWithImage(imageNamed(
        tablet ? "upgradeBackgroundIpad.png" : tall ? "upgradeBackground-568h.png" : "upgradeBackground.png"));
    root->addSubview(backgroundPicture_);

    // Turns for the screen's life, seen once the offer is taken away. The kitten would cover it
    // while the offer stands; without a kitten it stays hidden till then.
    activityIndicator_ = platform::ActivityIndicator::create(platform::ActivityIndicatorStyle::whiteLarge);
    activityIndicator_->setHidesWhenStopped(true);
    // Centred, with fractions cut to whole points: on the sheet (540 - 37) / 2 = 251.5 gives x
    // 251, and (620 - 37) / 2 = 291.5 gives y 291.
    activityIndicator_->setFrame(platform::Rect::make(std::trunc((frame.size.width - 37) / 2),
                                                      std::trunc((frame.size.height - 37) / 2), 37, 37));
    root->addSubview(activityIndicator_);
    activityIndicator_->startAnimating();
    activityIndicator_->setHidden(true);

    purchaseView_ = platform::View::create(frame);
    root->addSubview(purchaseView_);

    titleLbl_ = std::make_shared<QZShadowLabel>(tablet ? platform::Rect::make(30, 430, 480, 90)
                                                       : platform::Rect::make(27, tall ? 364 : 320, 266, 63));
    titleLbl_->setFont(platform::Font::systemFont(tablet ? 24 : 17));
    titleLbl_->setNumberOfLines(3);
    titleLbl_->setMinimumFontSize(10);
    titleLbl_->setAdjustsFontSizeToFitWidth(true);
    titleLbl_->setTextAlignment(platform::TextAlignment::center);
    titleLbl_->setText(titleText_);
    purchaseView_->addSubview(titleLbl_);

    auto closeImage = imageNamed(tablet ? "ButtonCloseIpad.png" : "QZResources.bundle/images/close.png");
    // Without the picture the button is 40 by 40 and carries the "Close" text instead. The size
    // also fixes its place against the right edge: at 40 wide on the sheet, x is 500.
    const platform::Size closeSize = closeImage ? platform::Size{std::trunc(closeImage->size().width),
                                                                 std::trunc(closeImage->size().height)}
                                                : platform::Size{40, 40};
    const double e = tablet ? 0 : tall ? 46 : 2;
    closeButton_ = platform::Button::create(
        platform::ButtonType::custom,
        {std::trunc(frame.origin.x + frame.size.width - closeSize.width), std::trunc(frame.origin.y + e), closeSize.width,
         closeSize.height});
    if (closeImage)
        closeButton_->setImage(closeImage, platform::ControlState::normal);
    else
        closeButton_->setTitle(bundle.localizedString(kCloseTitle), platform::ControlState::normal);
    closeButton_->addAction(platform::ControlEvent::touchDown, [weak] {
        if (auto self = weak.lock())
            self->touhedNo();
    });
    purchaseView_->addSubview(closeButton_);

    const double w = tablet ? 400 : 200;
    // The width to centre the buttons in: on the sheet (540 - 400) / 2 puts them at x 70, on a
    // 320-point phone (320 - 200) / 2 at x 60.
    const double s = tablet ? 540 : screen.width;
    const double y = tablet ? 510 : tall ? 427 : 383;
    yesButton_ = QZNiceButton::buttonWithExpandableText(bundle.localizedString("OK"), {std::trunc((s - w) / 2), y, w, 0});
    yesButton_->addAction(platform::ControlEvent::touchDown, [weak] {
        if (auto self = weak.lock())
            self->touhedYes();
    });
    purchaseView_->addSubview(yesButton_);
    // The button was created with height 0, so its real frame is read back here. The restore link
    // goes 5 points below whatever height it took.
    const auto yes = yesButton_->frame();
    restoreButton_ = QZNiceButton::buttonLinkWithExpandableText(
        bundle.localizedString("Restore Purchase"),
        {yes.origin.x, yes.origin.y + yes.size.height + 5, w, tablet ? 30.0 : 20.0});
    restoreButton_->addAction(platform::ControlEvent::touchDown, [weak] {
        if (auto self = weak.lock())
            self->touhedRestore();
    });
    purchaseView_->addSubview(restoreButton_);

    root->addSubview(purchaseView_);
    root->bringSubviewToFront(purchaseView_);
    // Placed inside the offer so that the kitten leaves with it, and added after the buttons, so
    // it lies above them.
    if (upgradeAnimationView_)
        purchaseView_->addSubview(upgradeAnimationView_->view());

    layOutBadge(tablet, tall);
}

void Upgrade::layOutBadge(bool tablet, bool tall) {
    imgNoAds_ = platform::ImageView::createWithImage(imageNamed(tablet ? "noAd-surfaceiPad.png" : "noAd-surface.png"));
    const platform::Point origin = tablet ? platform::Point{0, 0} : tall ? platform::Point{9, 56} : platform::Point{9, 12};
    const auto badge = platform::Rect{origin, imgNoAds_->frame().size};
    imgNoAds_->setFrame(badge);
    // The badge hangs on the root view, not in the offer, which is why
    // makeInAppPurchaseWithRestore removes it in a step of its own.
    view()->addSubview(imgNoAds_);

    noAdsLabel_ = platform::Label::create(badge);
    noAdsLabel_->setBackgroundColor(platform::Color::clear());
    noAdsLabel_->setTextColor(platform::Color::white());
    noAdsLabel_->setTextAlignment(platform::TextAlignment::center);
    noAdsLabel_->setAdjustsFontSizeToFitWidth(true);
    noAdsLabel_->setFont(platform::Font::boldSystemFont(tablet ? 32 : 26));
    noAdsLabel_->setText(platform::Bundle::main().localizedString("No ads"));
    // Across the badge's corner ribbon: turned a quarter back, then moved in the turned frame.
    const platform::Point shift = tablet ? platform::Point{-5, -40} : tall ? platform::Point{33, -68} : platform::Point{0, -36};
    // The label's frame repeats the badge's origin although it sits inside the badge, and the
    // shift makes up for that. On a tall phone (33, -68) along the turned axes moves it about
    // (-25, -71), so from (9, 56) it lands near (-16, -15). On other phones (0, -36) moves it
    // about (-25, -25), so from (9, 12) it lands near (-16, -13). Changing a badge origin
    // therefore means changing its shift too.
    noAdsLabel_->setTransform(platform::AffineTransform::rotation(-M_PI / 4).translated(shift.x, shift.y));
    imgNoAds_->addSubview(noAdsLabel_);
}
