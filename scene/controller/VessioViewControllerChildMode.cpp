// The info screen and, in child mode, the child-mode bubble in its place; the first-start
// child-mode question and the remove-ads question; the upgrade screen; the settings reactions.

#include "scene/controller/VessioViewController.h"

#include "ads/premium/QZPremiumAdManager.h"
#include "marketing/analytics/QZAnalitics.h"
#include "scene/SceneGlobals.h"
#include "scene/SceneHost.h"
#include "scene/detail/ControlsSupport.h"
#include "shell/about/QZAboutUtils.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "shell/ShellConstants.h"
#include "shell/VessioAppDelegate.h"

#include "platform/analytics/AnalyticsService.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/store/StoreService.h"
#include "platform/ui/views/Button.h"

// Clears away what could cover or replace the info screen, a floating ad and a grid opening still
// waiting, before showing it.
void VessioViewController::showAbout() {
    QZPremiumAdManager::closeRichMediaFloaterAdIfShown();
    cancelPendingGridAnimation();
    showPelmoraAbout();
}

void VessioViewController::showPelmoraAbout() {
    auto keepAlive = self();
    stopRecording();
    // Remembered so that the closing methods can tell whether child mode was switched in the
    // meantime.
    wasChildModeActive_ = isChildModeActive();
    if (wasChildModeActive_) {
        // In child mode the info button only toggles the bubble: the info screen stays out of reach.
        if (childModeBubbleBlockingButton_)
            closeAboutBubble();
        else
            showAboutChildModeBubble();
        return;
    }
    pauseAnimations();
    QZAboutUtils::showAboutViewOnController(keepAlive);
    showAds(false);
}

// Undoes showPelmoraAbout: logs a switched child mode, resumes the scene, then closes the screen
// and brings ads and controls back.
bool VessioViewController::closePelmoraAbout() {
    auto keepAlive = self();
    // The info screen opens only with child mode off, so a difference here means it was switched
    // on.
    if (isChildModeActive() != wasChildModeActive_)
        logChildModeFlurryEventSwitch("on");
    resumeAnimations();
    QZAboutUtils::closeAboutViewController(keepAlive);
    positionRecordAndAboutButton();
    showAds(true);
    toggleAllControls(true);
    return true;
}

// Cancels by name, so the string must match the key under which the delayed grid opening was
// scheduled.
void VessioViewController::cancelPendingGridAnimation() {
    cancelPerform("showAppsGrid");
}

void VessioViewController::showAboutChildModeBubble() {
    if (!aboutButton_)
        return;
    // The returned button doubles as the sign that the bubble is open: showPelmoraAbout tests it
    // to choose between opening and closing.
    childModeBubbleBlockingButton_ =
        QZAboutUtils::showAboutChildModeBubbleOnController(self(), aboutButton_->frame());
    positionRecordAndAboutButton();
}

// Returns false if no bubble is open, so a caller can tell whether anything was closed. Otherwise
// it drops the blocking button first, then lays the controls out again for the mode now in force.
bool VessioViewController::closeAboutBubble() {
    if (!childModeBubbleBlockingButton_)
        return false;
    auto keepAlive = self();
    childModeBubbleBlockingButton_->removeFromSuperview();
    childModeBubbleBlockingButton_.reset();
    positionRecordAndAboutButton();
    toggleAllControls(true);
    // showPelmoraAbout opens the bubble only with child mode on, so a change here can only be to
    // off.
    if (isChildModeActive() != wasChildModeActive_)
        logChildModeFlurryEventSwitch("off");
    closeCharacterAboutBubble();
    return true;
}

void VessioViewController::logChildModeFlurryEventSwitch(const std::string& value) {
    if (auto service = platform::AnalyticsService::current())
        service->logEvent(kChildModeEvent, {{"switch", value}});
}

void VessioViewController::showInitialChildModeAlert() {
    if (isShowingMicPopup_)
        return;
    auto& defaults = platform::UserDefaults::standard();
    if (defaults.boolForKey(kDidAskForChildModeKey))
        return;
    // Saved before the question appears, so it is not asked again even if the app ends before an
    // answer. A user already in child mode is also marked as asked, without seeing the alert.
    defaults.setBool(kDidAskForChildModeKey, true);
    defaults.synchronize();
    refreshAdProvidersFromGrid();
    if (isChildModeActive())
        return;
    // While this is set resumeAnimations returns at once, so nothing can restart the scene behind
    // the question. clickedButtonAtIndex clears it.
    inInitialChildModeScene_ = true;
    stopRecAndPauseAnimations();
    auto& bundle = platform::Bundle::main();
    childModeAlert_ = platform::AlertView::create(
        "", bundle.localizedString(kChildModeQuestion),
        std::weak_ptr<platform::AlertViewDelegate>(
            std::static_pointer_cast<platform::AlertViewDelegate>(self())),
        std::nullopt, {bundle.localizedString("YES"), bundle.localizedString("NO")});
    childModeAlert_->setTag(kChildModeAlertTag);
    childModeAlert_->show();
}

void VessioViewController::showBuyNoAdsAlert() {
    auto& bundle = platform::Bundle::main();
    childModeBuyNoAdsAlert_ =
        platform::AlertView::create("", bundle.localizedString(kBuyNoAdsQuestion),
                                    std::weak_ptr<platform::AlertViewDelegate>(
                                        std::static_pointer_cast<platform::AlertViewDelegate>(self())),
                                    bundle.localizedString("NO"), {bundle.localizedString("YES")});
    childModeBuyNoAdsAlert_->setTag(kBuyNoAdsAlertTag);
    childModeBuyNoAdsAlert_->show();
}

// Serves both alerts and tells them apart by tag; an alert with another tag is ignored.
void VessioViewController::clickedButtonAtIndex(platform::AlertView& alert, int index) {
    auto keepAlive = self();
    if (alert.tag() == kChildModeAlertTag) {
        // Must be cleared before the handler runs, or its resumeAnimations would return early and
        // leave the scene paused.
        inInitialChildModeScene_ = false;
        childModeSelectedWithButtonIndex(index);
    } else if (alert.tag() == kBuyNoAdsAlertTag) {
        childModeBuyNoAdsSelectedWithButtonIndex(index);
    }
}

void VessioViewController::childModeSelectedWithButtonIndex(int) {
    // Without the product's answer the scene would stay paused for good.
    resumeAnimations();
}

bool VessioViewController::showInfoInstructionAlert() {
    // Cleared as the instruction is shown, so the next upgrade screen is not told to ask for it
    // again.
    shouldShowChildModeInstruction_ = false;
    QZAboutUtils::showInfoInstructionAlertOnView(view());
    return true;
}

// Marks the opening as coming from an alert; upgradeVannicCharacter passes the mark on and clears
// it.
void VessioViewController::upgradeVannicCharacterViaAlertView() {
    SceneGlobals::shared().run.upgradeOpenedViaAlertView = true;
    upgradeVannicCharacter();
}

// Stops recording, builds the upgrade screen and presents it over a paused scene. If the host
// returns no screen, the scene is not paused.
void VessioViewController::upgradeVannicCharacter() {
    auto keepAlive = self();
    QZPremiumAdManager::closeRichMediaFloaterAdIfShown();
    stopRecording();
    QZAnalitics::event(kUpgradeStartedEvent);
    // A reference to the shared flag, not a copy, so the assignment below really resets it.
    auto& openedViaAlertView = SceneGlobals::shared().run.upgradeOpenedViaAlertView;
    auto upgrade =
        SceneHost::shared().makeUpgradeScreen(keepAlive, shouldShowChildModeInstruction_, openedViaAlertView);
    // Reset even when no screen was made; otherwise a later direct opening would be counted as
    // coming from an alert.
    openedViaAlertView = false;
    if (!upgrade)
        return;
    if (scene::detail::isTablet()) {
        upgrade->setModalPresentationStyle(platform::ModalPresentationStyle::formSheet);
        upgrade->setModalTransitionStyle(platform::ModalTransitionStyle::flipHorizontal);
    }
    presentViewController(upgrade, true);
    pauseAnimations();
}

// Resumes the scene before dismissing the screen, then shows the info instruction if the host asks
// for it. A null screen is accepted and skips the instruction.
void VessioViewController::upgradeVannicCharacterClose(const std::shared_ptr<Upgrade>& upgrade) {
    auto keepAlive = self();
    // The screen lives to the end of this run-loop pass: it is still on the stack that closes it.
    platform::RunLoop::main().post([upgrade] {});
    // The full-screen ad gate stays as it was: only a shown ad restarts it.
    resumeAnimations();
    dismissViewControllerAnimated(true);
    if (upgrade && SceneHost::shared().shouldShowChildModeInstruction(upgrade))
        showInfoInstructionAlert();
}

// True only when a store service exists, payments are allowed and the network is reachable. The
// network is checked last, after the two store conditions hold.
bool VessioViewController::canMakePurchase() const {
    auto store = platform::StoreService::current();
    return store && store->canMakePayments() && scene::detail::hasInternetReachability();
}

// Reacts to two settings and ignores notifications whose object is not a settings item.
void VessioViewController::appSettingChange(const platform::Notification& notification) {
    auto item = std::dynamic_pointer_cast<QZSettingsItem>(notification.object);
    if (!item)
        return;
    if (item->settingKey() == kSettingUserRecordedVideos) {
        auto videos = std::dynamic_pointer_cast<QZSettingsItemBool>(item);
        // An item with this key that is not a boolean turns the preview off.
        mediaPreviewEnabled_ = videos && videos->value();
    } else if (item->settingKey() == kSettingClearLoginData) {
        VessioAppDelegate::getDelegate()->resetAllSettings();
    }
}
