/*
 * Loads and plays Vungle's video, with two atomic flags linking the calls to the library's
 * callbacks. isLoading_ is set while a load waits for a status report. userReward_ carries a full
 * play from the end of the movie to the closing of its view, where the reward is reported before
 * the dismissal.
 */
#include "store/rewards/QZAdRewardsVungle.h"

#include "store/rewards/AdRewardsNetworkState.h"
#include "store/rewards/QZAdRewardsProviderKeys.h"

void QZAdRewardsVungle::initVungle() {
    auto& state = AdRewardsNetworkState::shared();
    if (state.vungleStarted)
        return;
    state.vungleStarted = true;
    auto library = platform::VungleLibrary::shared();
    auto userData = library->defaultUserData();
    userData.set(platform::VungleLibrary::kOrientationKey, platform::Value(kAdOrientation));
    library->start(QZAdRewardsProviderKeys::getVungleAppId().value_or(""), userData);
    library->allowAutoRotate(true);
}

bool QZAdRewardsVungle::isReady() const {
    // library_ is empty until loadAd has run; until then the shared library is asked.
    return (library_ ? library_ : platform::VungleLibrary::shared())->adIsAvailable();
}

bool QZAdRewardsVungle::loadAd() {
    if (!QZAdRewardsProviderKeys::getVungleAppId())
        return false;
    initVungle();
    // Held so that the library's callbacks, on whatever thread, ask this library.
    library_ = platform::VungleLibrary::shared();
    library_->setDelegate(std::static_pointer_cast<QZAdRewardsVungle>(shared_from_this()));
    if (isReady())
        reportReadyAfter(kReadyDelay);
    else
        isLoading_ = true;
    return true;
}

void QZAdRewardsVungle::vungleStatusUpdate(int status) {
    // Without a waiting load the report is dropped, so an error after readiness does not become a
    // failed load.
    if (!isLoading_)
        return;
    if (status == kStatusOkay) {
        if (!isReady())
            return;
        isLoading_ = false;
        reportReady();
    } else if (status == kStatusNetworkError || status == kStatusDiskError) {
        isLoading_ = false;
        reportFailed();
    }
}

bool QZAdRewardsVungle::displayAd() {
    if (!isReady())
        return false;
    // Clears a full play left from an earlier display, so it cannot pay for this one.
    userReward_ = false;
    platform::VungleLibrary::shared()->playIncentivizedAd(parentController(), true, true, std::nullopt);
    return true;
}

void QZAdRewardsVungle::vungleMoviePlayed(const PlayData& data) {
    if (data.playedFull)
        userReward_ = true;
}

void QZAdRewardsVungle::vungleViewDidDisappear(bool willShowProductView) {
    // Reads and clears in one step, so a second disappearance pays nothing.
    if (userReward_.exchange(false))
        reportReward(amountRewardedDefault());
    // When a store page follows, vungleAppStoreViewDidDisappear reports the dismissal instead.
    if (!willShowProductView)
        reportDismissed();
}

void QZAdRewardsVungle::vungleAppStoreViewDidDisappear() {
    reportDismissed();
}
