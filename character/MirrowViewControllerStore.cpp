// The kitten's store entry (the checks before the toothpaste store opens, its refusals and what
// happens when it closes), the answers to the base scene's child-mode questions, the child-mode
// toothpaste overlay, the rewarded-video button and the scene's premium-ad positions.

#include "character/MirrowViewController.h"

#include "ads/premium/QZPremiumAdManager.h"
#include "character/QZButtonWithLight.h"
#include "character/TuftinCharacterStatus.h"
#include "scene/animation/SoundAnimation.h"
#include "shell/foundation/ImageExtras.h"
#include "shell/overlays/QZChildModeInstructionsControl.h"
#include "shell/net/QZReachabilityObserver.h"
#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "shell/VessioAppDelegate.h"
#include "store/rewards/QZAdRewardsController.h"
#include "store/purchase/QZTuftinPurchaseViewController.h"
#include "store/purchase/TuftinPurchaseWithOffers.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/ImageName.h"
#include "platform/store/StoreService.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/View.h"

namespace {

// Decides whether the toothpaste store may open, and brings the scene back when it closes. A
// request ends in a refusal alert, the child-mode overlay or the store screen; refusals and the
// closing store share one closing step, which also switches child mode on when the request came
// from the remove-ads question. The child-mode answers either switch the mode on directly or lead
// into that same path. The rewarded-video part pauses the scene while its ad shows and resumes it
// on the dismissal notification, with a flag linking the two.
std::string localized(const char* key) {
    return platform::Bundle::main().localizedString(key);
}

// A missing delegate or observer counts as no connection, so the store is refused rather than
// opened.
bool hasInternetReachability() {
    auto delegate = VessioAppDelegate::getDelegate();
    auto observer = delegate ? delegate->reachObserver() : nullptr;
    return observer && observer->hasInternetReachability();
}

// The positions where the scene shows premium ads, in the order the ad's page is told them.
const std::vector<std::string> kPremiumAdPositions = {"qz_ad_pos_shower", "qz_ad_pos_hairdryer",
                                                      "qz_ad_pos_aftertoilet", "qz_ad_pos_toothbrush",
                                                      MirrowViewController::kAdPosIdleAnims};

} // namespace

void MirrowViewController::touchPurchase() {
    // Opens the latch that sendToyCode sets, so the brush code can be sent again. This happens
    // even if the touch goes no further.
    dontPlayBeep_ = false;
    if (showGalleryIfTuftinReady())
        return;
    // The brush is moving: a touch on the store would break the brushing off.
    auto current = currAnimation();
    // A paused or frozen brush animation does not block the store, even in toothbrush mode.
    if (isInToothbrushMode_ && current && !current->animationPaused() && !current->animationFrozen())
        return;
    purchaseToothpaste(false);
}

void MirrowViewController::purchaseToothpaste(bool removeAdsMode) {
    // Holds the scene until the function returns, whatever the calls below release.
    auto keepAlive = kitten();
    QZPremiumAdManager::closeRichMediaFloaterAdIfShown();
    auto status = getTuftinCharacterStatus();
    auto store = platform::StoreService::current();
    const bool childMode = isChildModeActive();
    std::shared_ptr<platform::AlertView> refusal;
    // The order of the checks decides which message shows. In child mode with 3 toothpastes left
    // and no connection, the child-mode message appears; with 0 left, the connection alert does.
    // Only child mode with 0 left and a connection reaches the overlay.
    if (!store || !store->canMakePayments()) {
        refusal = platform::AlertView::create("", localized(kPurchasesDisabledMessage), {}, localized("OK"));
    } else if (childMode && status && status->toothpasteCount() > 0) {
        refusal = platform::AlertView::create("", localized(kChildModePurchaseMessage), {}, localized("OK"));
    } else if (!hasInternetReachability()) {
        refusal = platform::AlertView::create(localized(kNoInternetTitle),
                                              localized(kNoInternetPurchaseMessage), {}, localized("OK"));
        refusal->setTag(kNoInternetAlertTag);
    } else if (childMode) {
        pauseForMainSceneExit();
        showChildModeTutorial();
        return;
    } else {
        purchaseViewController_ = makeStore(removeAdsMode);
        presentViewController(purchaseViewController_, true);
        pauseForMainSceneExit();
        return;
    }
    refusal->show();
    // A refusal closes as the store would: the child mode asked for with the remove-ads question
    // still goes on.
    closePurchaseAndShowInstructions(removeAdsMode);
}

std::shared_ptr<QZTuftinPurchaseViewController> MirrowViewController::makeStore(bool removeAdsMode) {
    auto panel = TuftinPurchaseWithOffers::initWithType(0);
    panel->setUserHasEnoughCoins(true);
    panel->initPurchasePacksWithOffers(removeAdsMode, false);
    auto screen = QZTuftinPurchaseViewController::initWithPurchaseButtonsView(panel);
    screen->setRemoveAdsMode(removeAdsMode);
    // The scene owns the screen and the screen owns this block, so a strong pointer here would
    // keep both alive in a cycle. The mode is copied in, so closing acts on the mode the store was
    // opened with.
    std::weak_ptr<MirrowViewController> weak = kitten();
    screen->setOnCloseBlock([weak, removeAdsMode] {
        if (auto scene = weak.lock())
            scene->closePurchaseAndShowInstructions(removeAdsMode);
    });
    return screen;
}

void MirrowViewController::closePurchaseAndShowInstructions(bool removeAdsMode) {
    auto keepAlive = kitten();
    // Runs however the store ended, purchase or not, and after a refusal too.
    if (removeAdsMode) {
        showInfoInstructionAlert();
        switchChildModeOn();
        toggleAllControls(!basicControlsHidden_);
    }
    resumeMainScene();
    // The member is emptied before the dismissal, so a second close finds nothing to dismiss.
    // After a refusal it is normally empty already, and only the resume above takes effect.
    if (auto screen = std::move(purchaseViewController_)) {
        purchaseViewController_.reset();
        // Dismisses only the store itself; another screen presented in the meantime stays up.
        if (presentedViewController() == screen)
            dismissViewControllerAnimated(false);
    }
}

void MirrowViewController::switchChildModeOn() {
    if (auto item = QZSettingsController::settingChildMode())
        item->setValue(true);
}

void MirrowViewController::showChildModeTutorial() {
    const bool tablet =
        platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    auto image =
        imageNamed(platform::familyImageName("childmode_instructions_toothpaste.png", tablet, "_ipad"));
    auto tutorial = QZChildModeInstructionsControl::initWithCornerImage(
        image, localized(kTutorialQuestion) + "\n" + localized(kTutorialSwitchText));
    // At most one overlay is kept: an earlier one leaves the view before the new one takes its
    // place.
    if (childModeTutorial_)
        childModeTutorial_->removeFromSuperview();
    childModeTutorial_ = tutorial;

    std::weak_ptr<MirrowViewController> weak = kitten();
    // Works through the member instead of capturing the overlay, which would then own itself
    // through its own blocks. If the overlay is already gone, it does nothing.
    auto removeOverlay = [weak] {
        auto scene = weak.lock();
        if (!scene || !scene->childModeTutorial_)
            return;
        scene->childModeTutorial_->removeFromSuperview();
        scene->childModeTutorial_.reset();
    };
    tutorial->setOnConfirmBlock([weak, removeOverlay] {
        auto scene = weak.lock();
        if (!scene)
            return;
        // Built with remove-ads mode off, so closing this store does not switch child mode on or
        // show the instructions.
        scene->purchaseViewController_ = scene->makeStore(false);
        scene->presentCompatibleViewController(scene->purchaseViewController_, true, removeOverlay);
    });
    tutorial->setOnCancelBlock([weak, removeOverlay] {
        removeOverlay();
        if (auto scene = weak.lock())
            scene->resumeAnimations();
    });
    // Set before the overlay joins the view, so that it fades in from fully transparent.
    tutorial->setAlpha(0);
    view()->addSubview(tutorial);
    platform::View::animate(kTutorialFadeIn, [tutorial] { tutorial->setAlpha(1); });
    pauseAnimations();
}

// Index 0 accepts child mode; any other index just resumes the animations.
void MirrowViewController::childModeSelectedWithButtonIndex(int index) {
    if (index != 0) {
        resumeAnimations();
        return;
    }
    // The offer to buy comes first when payments work and no upgrade is active. This path does not
    // resume the animations itself; the answer to the second question decides how to go on.
    if (canMakePurchase() && !isUpgradePacketActive()) {
        showBuyNoAdsAlert();
        return;
    }
    resumeAnimations();
    switchChildModeOn();
    toggleAllControls(!basicControlsHidden_);
}

// The indexes work the other way round from the first question: 0 declines the purchase and
// switches child mode on at once, any other index opens the store. On that path child mode follows
// when the store closes or is refused.
void MirrowViewController::childModeBuyNoAdsSelectedWithButtonIndex(int index) {
    if (index != 0) {
        purchaseToothpaste(true);
        return;
    }
    resumeAnimations();
    switchChildModeOn();
    toggleAllControls(!basicControlsHidden_);
    showInfoInstructionAlert();
}

void MirrowViewController::addAdRewardsObservers() {
    // Registering twice would run both handlers twice for each notification.
    if (didAddAdRewardsObservers_)
        return;
    didAddAdRewardsObservers_ = true;
    std::weak_ptr<MirrowViewController> weak = kitten();
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(std::weak_ptr<VessioViewController>(self()),
                       QZAdRewardsController::kAdDismissedNotification, nullptr,
                       [weak](const platform::Notification& notification) {
                           if (auto scene = weak.lock())
                               scene->adRewardsAdDissmised(notification);
                       });
    center.addObserver(std::weak_ptr<VessioViewController>(self()),
                       QZAdRewardsController::kStateChangeNotification, nullptr,
                       [weak](const platform::Notification& notification) {
                           if (auto scene = weak.lock())
                               scene->adRewardsStateChanged(notification);
                       });
}

void MirrowViewController::updateBtnAdRewardsVisibility() {
    if (!btnAdRewards_)
        return;
    auto status = getTuftinCharacterStatus();
    // All four conditions must hold: an ad is ready, the controls are showing, child mode is off
    // and there is no infinity pack. A missing status counts as having no pack.
    const bool show = QZAdRewardsController::sharedController()->isAdReady() && !basicControlsHidden_ &&
                      !isChildModeActive() && !(status && status->hasInfinityPack());
    btnAdRewards_->setHidden(!show);
}

void MirrowViewController::touchAdRewards() {
    // If no ad was displayed, the flag stays unset and the scene keeps running.
    if (!QZAdRewardsController::sharedController()->displayLoadedAd(kitten()))
        return;
    isAdRewardsAdShown_ = true;
    pauseForMainSceneExit();
}

void MirrowViewController::adRewardsAdDissmised(const platform::Notification&) {
    // Ignores dismissals of ads that this scene's button did not open; resuming for those would
    // have no matching pause.
    if (!isAdRewardsAdShown_)
        return;
    isAdRewardsAdShown_ = false;
    resumeMainScene();
    // The block holds the status strongly, so the delayed check still has its object even if the
    // scene is gone by then.
    if (auto status = getTuftinCharacterStatus())
        platform::RunLoop::main().performAfterDelay(status, kAdRewardsCheckDelay,
                                                    [status] { status->checkForPendingAdRewards(); });
}

void MirrowViewController::adRewardsStateChanged(const platform::Notification&) {
    updateBtnAdRewardsVisibility();
}

std::optional<std::vector<std::string>> MirrowViewController::getRichMediaAdHtmlSearchQueries() {
    return kPremiumAdPositions;
}

std::optional<std::string> MirrowViewController::getRichMediaAdHtmlDefaultPos() {
    return std::nullopt;
}

bool MirrowViewController::isRichMediaFloaterAdPos(const std::string& position) {
    // Of the listed positions, only the idle animations one uses the floater.
    return position == kAdPosIdleAnims;
}
