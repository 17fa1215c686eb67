/*
 * Shows SponsorPay videos and then polls the currency service for what they paid, since the
 * closing status carries no amount. A load sets up the client and asks for offers; a finished
 * video puts up a veil and starts a series of coin requests, one at a time, each answered, failed
 * or timed out. The series ends with a new transaction or at the request limit, and then the
 * closing is reported. A pending flag in the user defaults carries an unsettled video over to a
 * later run, where the same series runs without a veil.
 */
#include "store/rewards/QZAdRewardsSponsorPay.h"

#include "store/rewards/AdRewardsNetworkState.h"
#include "store/rewards/QZAdRewardsController.h"
#include "store/rewards/QZAdRewardsProviderKeys.h"
#include "shell/overlays/QZActivityVeil.h"

#include "platform/core/Format.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/ui/View.h"
#include "platform/ui/controllers/ViewController.h"

namespace {

// Separate keys let an answer cancel its timeout and leave a scheduled check alone.
constexpr const char* kCheckKey = "checkForRewardsAgain";
constexpr const char* kRequestTimeoutKey = "currencyRequestTimeout";

bool hasAdvertisingIdentifier() {
    return platform::DeviceProfile::current().offers(platform::DeviceProfile::kAdvertisingIdentifier);
}

} // namespace

// Hears one currency request and hands its answer to the adapter on the main thread, unless the
// adapter has given the request up meanwhile.
class QZAdRewardsSponsorPay::CoinsListener : public platform::SponsorPayCurrencyDelegate {
public:
    CoinsListener(std::weak_ptr<QZAdRewardsSponsorPay> adapter, int serial)
        : adapter_(std::move(adapter)), serial_(serial) {}

    void didReceiveDeltaOfCoins(double delta, const std::string& latestTransactionId) override {
        answer([delta, latestTransactionId](QZAdRewardsSponsorPay& a) { a.deltaOfCoins(delta, latestTransactionId); });
    }
    void currencyRequestFailed(const std::string&) override {
        answer([](QZAdRewardsSponsorPay& a) { a.currencyRequestFailed(); });
    }

private:
    template <typename Fn> void answer(Fn fn) {
        auto adapter = adapter_.lock();
        if (!adapter)
            return;
        // The lambda copies what it needs instead of using the listener, because the reset below
        // may destroy it.
        adapter->onMainThread([adapter, serial = serial_, fn] {
            // When request 1 has timed out and request 2 is open, a late answer to 1 carries
            // serial 1 against 2 and is dropped; with no request open, the empty listener drops
            // it.
            if (!adapter->coinsListener_ || adapter->coinsRequestSerial_ != serial)
                return;
            adapter->coinsListener_.reset();
            fn(*adapter);
        });
    }

    // Weak, because the adapter owns this listener and a strong pointer back would keep both
    // alive.
    std::weak_ptr<QZAdRewardsSponsorPay> adapter_;
    const int serial_;
};

std::shared_ptr<QZAdRewardsSponsorPay> QZAdRewardsSponsorPay::sharedSponsorPay() {
    auto& shared = AdRewardsNetworkState::shared().sponsorPay;
    if (!shared)
        shared = std::make_shared<QZAdRewardsSponsorPay>();
    return shared;
}

QZAdRewardsSponsorPay::~QZAdRewardsSponsorPay() {
    // The scheduled calls capture a plain this, so none may be left once the adapter is gone.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    if (activityView_)
        activityView_->removeFromSuperview();
}

std::shared_ptr<QZAdRewardsSponsorPay> QZAdRewardsSponsorPay::self() {
    return std::static_pointer_cast<QZAdRewardsSponsorPay>(shared_from_this());
}

bool QZAdRewardsSponsorPay::isRewardPending() {
    return platform::UserDefaults::standard().boolForKey(kRewardPendingKey);
}

void QZAdRewardsSponsorPay::setRewardPending(bool pending) {
    platform::UserDefaults::standard().setBool(kRewardPendingKey, pending);
}

// A null delegate sets up the client but leaves the client's delegate as it was.
// brandEngageClient_ stays empty when the set-up fails, which is what the callers test.
void QZAdRewardsSponsorPay::initClientWithDelegate(const std::shared_ptr<QZAdRewardsSponsorPay>& delegate) {
    if (!hasAdvertisingIdentifier())
        return;
    auto library = platform::SponsorPayLibrary::shared();
    if (!brandEngageClient_) {
        auto& state = AdRewardsNetworkState::shared();
        if (!state.sponsorPayStarted) {
            state.sponsorPayStarted = true;
            library->start(QZAdRewardsProviderKeys::getSponsorPayAppId().value_or(""), userId(),
                           QZAdRewardsProviderKeys::getSponsorPaySecToken().value_or(""));
        }
        brandEngageClient_ = library->brandEngageClient();
        if (!brandEngageClient_)
            return;
        brandEngageClient_->setShouldShowRewardNotificationOnEngagementCompleted(false);
        library->setShowPayoffNotificationOnVirtualCoinsReceived(false);
        library->setCurrencyName(QZAdRewardsController::getCurrencyName());
    }
    if (delegate)
        brandEngageClient_->setDelegate(delegate);
}

bool QZAdRewardsSponsorPay::loadAd() {
    if (!hasAdvertisingIdentifier() || !QZAdRewardsProviderKeys::getSponsorPayAppId() ||
        !QZAdRewardsProviderKeys::getSponsorPaySecToken())
        return false;
    platform::SponsorPayLibrary::shared()->setLoggingSilenced(true);
    isAdShown_ = false;
    // Needed on each load, because adDismissed detaches this adapter from the client after a
    // video.
    initClientWithDelegate(self());
    return brandEngageClient_ && brandEngageClient_->requestOffers();
}

void QZAdRewardsSponsorPay::brandEngageClientDidReceiveOffers(bool available) {
    if (available)
        reportReady();
    else
        reportFailed();
}

bool QZAdRewardsSponsorPay::displayAd() {
    if (!brandEngageClient_ || !brandEngageClient_->canStartOffers())
        return false;
    initClientWithDelegate(self());
    if (!brandEngageClient_->startWithParentViewController(parentController()))
        return false;
    isAdShown_ = true;
    // Set only once the video has started, and stored so that a run ending during the video still
    // leaves word to look for the coins.
    setRewardPending(true);
    return true;
}

void QZAdRewardsSponsorPay::brandEngageClientDidChangeStatus(int status) {
    onMainThread([this, status] {
        if (status == kStatusCloseFinished) {
            // From here the veil, not isAdShown_, tells adDismissed that a closing is still to be
            // reported.
            isAdShown_ = false;
            startCheckingForRewardsAfterAd();
        } else if (status == kStatusCloseAborted) {
            // Leaving for the background may end the run before the reward is looked for: the
            // next start-up looks then.
            if (!brandEngageClient_ || !brandEngageClient_->isEnteringBackground())
                setRewardPending(false);
            adDismissed();
        }
    });
}

void QZAdRewardsSponsorPay::setupForRewardsCheck() {
    setRewardPending(false);
    isCheckingForCoins_ = true;
}

void QZAdRewardsSponsorPay::startCheckingForRewardsAfterAd() {
    setupForRewardsCheck();
    // The veil is kept even with no parent to put it on, since adDismissed goes by activityView_
    // being set.
    createActivityViewOnViewController(parentController());
    checkForCoinsCount_ = 0;
    scheduleCheck(kFirstCheckDelay);
}

// This series puts up no veil and follows no video of its own, so it can pay a reward without
// reporting a closing.
void QZAdRewardsSponsorPay::startCheckingForRewards() {
    initClientWithDelegate(nullptr);
    // Leaves before the flag is cleared, so the reward stays pending for a later run when there is
    // no client.
    if (!brandEngageClient_)
        return;
    setupForRewardsCheck();
    checkForCoinsCount_ = 0;
    scheduleCheck(kStartUpCheckDelay);
}

void QZAdRewardsSponsorPay::scheduleCheck(double delay) {
    platform::RunLoop::main().performAfterDelay(shared_from_this(), delay, [this] { checkForRewardsAgain(); },
                                                kCheckKey);
}

void QZAdRewardsSponsorPay::checkForRewardsAgain() {
    if (isCheckForCoinsRequestInProgress_ || checkForCoinsCount_ >= kMaxCoinRequests)
        return;
    isCheckForCoinsRequestInProgress_ = true;
    ++checkForCoinsCount_;
    coinsListener_ = std::make_shared<CoinsListener>(self(), ++coinsRequestSerial_);
    platform::SponsorPayLibrary::shared()->requestDeltaOfCoins(coinsListener_);
    // The currency service may never answer: the request then counts as failed.
    platform::RunLoop::main().performAfterDelay(
        shared_from_this(), kCurrencyRequestTimeout,
        [this] {
            // Emptied first, so that an answer arriving after the timeout is ignored.
            coinsListener_.reset();
            currencyRequestFailed();
        },
        kRequestTimeoutKey);
}

void QZAdRewardsSponsorPay::deltaOfCoins(double delta, const std::string& latestTransactionId) {
    platform::RunLoop::main().cancelPreviousPerformRequests(this, kRequestTimeoutKey);
    isCheckForCoinsRequestInProgress_ = false;
    if (!isCheckingForCoins_)
        return;
    auto& defaults = platform::UserDefaults::standard();
    const auto credited = defaults.stringForKey(kLastTransactionKey);
    // A delta of 0.6 is too little and leads to another check, while 2.7 pays 2. A transaction id
    // equal to the stored one has been paid already, so its coins are not paid twice.
    if (delta >= 1.0 && (!credited || *credited != latestTransactionId)) {
        reportReward(static_cast<int>(delta));
        defaults.setString(kLastTransactionKey, latestTransactionId);
        defaults.synchronize();
        checkingForCoinsDone();
        return;
    }
    checkForRewardsAgainAfterDelay();
}

void QZAdRewardsSponsorPay::currencyRequestFailed() {
    platform::RunLoop::main().cancelPreviousPerformRequests(this, kRequestTimeoutKey);
    isCheckForCoinsRequestInProgress_ = false;
    if (isCheckingForCoins_)
        checkForRewardsAgainAfterDelay();
}

void QZAdRewardsSponsorPay::checkForRewardsAgainAfterDelay() {
    // The count includes the request just finished: with a limit of 3, the second request leads to
    // another check and the third ends the series without a reward.
    if (checkForCoinsCount_ > kMaxCoinRequests - 1) {
        checkingForCoinsDone();
        return;
    }
    scheduleCheck(kCheckAgainDelay);
}

void QZAdRewardsSponsorPay::checkingForCoinsDone() {
    isCheckingForCoins_ = false;
    adDismissed();
}

void QZAdRewardsSponsorPay::adDismissed() {
    // Read before removeActivityView empties it. With neither a veil nor a shown video there is
    // nothing to close, so a repeated call reports nothing.
    const bool veilWasUp = activityView_ != nullptr;
    removeActivityView();
    if (!veilWasUp && !isAdShown_)
        return;
    isAdShown_ = false;
    if (brandEngageClient_)
        brandEngageClient_->setDelegate({});
    reportDismissed();
}

void QZAdRewardsSponsorPay::createActivityViewOnViewController(const std::shared_ptr<platform::ViewController>& controller) {
    removeActivityView();
    activityView_ = QZActivityVeil::make();
    if (controller)
        controller->view()->addSubview(activityView_);
}

void QZAdRewardsSponsorPay::removeActivityView() {
    // The member is emptied before the view is taken down, so a repeated call does nothing.
    if (auto view = std::exchange(activityView_, nullptr))
        view->removeFromSuperview();
}

// 0 gives "1+" and 5 gives "5+"; the amount is open-ended because deltaOfCoins pays what the
// service reports, not this number.
std::string QZAdRewardsSponsorPay::getAmountRewardedStringForAmount(int amount) const {
    return amount <= 0 ? std::string("1+") : platform::format("%d+", amount);
}
