#pragma once

// QZAdRewardsSponsorPay: the rewarded-video adapter of SponsorPay, one shared instance for the run
// (it needs the system's advertising identifier). The library starts once per run; a video is
// ready when the engagement client reports offers. Coins are paid by the network's currency server
// after the video: a finished engagement puts a veil over the parent and polls the delta of coins
// (at most 4 requests: 1.0 s after the video, then 3.0 s after each empty or failed answer); a
// delta of at least 1.0 in a transaction not yet credited pays its whole coins, and the polling's
// end is the dismissal. "spRwPending" (user defaults) marks a video started and its reward not yet
// looked for, so a run that ended during a video looks for it at the next start (without veil and
// without dismissal); "spLTID" keeps the last credited transaction so none is credited twice. A
// currency request that never answers counts as failed after 30.0 s.
//
// Main thread; the library's reports of offers go straight to the controller, its status and
// currency answers move to the main thread first.

#include "store/rewards/QZAdRewardsProviderBase.h"

#include "platform/ads/SponsorPayLibrary.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class View;
class ViewController;
} // namespace platform

class QZAdRewardsSponsorPay : public QZAdRewardsProviderBase, public platform::SponsorPayEngagementDelegate {
public:
    static constexpr const char* kProviderId = "SponsorPay";
    static constexpr const char* kRewardPendingKey = "spRwPending";
    static constexpr const char* kLastTransactionKey = "spLTID";
    static constexpr int kMaxCoinRequests = 4;
    static constexpr double kFirstCheckDelay = 1.0;
    static constexpr double kStartUpCheckDelay = 0.01;
    static constexpr double kCheckAgainDelay = 3.0;
    static constexpr double kCurrencyRequestTimeout = 30.0;

    std::string className() const override { return "QZAdRewardsSponsorPay"; }

    // Made on first use, without a delegate; kept for the run in AdRewardsNetworkState.
    static std::shared_ptr<QZAdRewardsSponsorPay> sharedSponsorPay();
    static bool isRewardPending();
    static void setRewardPending(bool pending);
    ~QZAdRewardsSponsorPay() override;

    // Starts the library once per run and holds its engagement client; with an adapter given, that
    // adapter becomes the client's delegate. Nothing without the advertising identifier.
    void initClientWithDelegate(const std::shared_ptr<QZAdRewardsSponsorPay>& delegate);
    bool loadAd() override;
    bool displayAd() override;
    int getAmountRewarded() const override { return amountRewardedDefault(); }
    // "1+" for 0 or less, else "%d+".
    std::string getAmountRewardedStringForAmount(int amount) const override;

    // The start-up check of a pending reward.
    void startCheckingForRewards();
    void startCheckingForRewardsAfterAd();
    void setupForRewardsCheck();
    void checkForRewardsAgain();
    void checkForRewardsAgainAfterDelay();
    void checkingForCoinsDone();
    void adDismissed();
    void createActivityViewOnViewController(const std::shared_ptr<platform::ViewController>& controller);
    void removeActivityView();

    // SponsorPayEngagementDelegate
    void brandEngageClientDidReceiveOffers(bool available) override;
    void brandEngageClientDidChangeStatus(int status) override;

    bool isAdShown() const { return isAdShown_; }
    bool isCheckingForCoins() const { return isCheckingForCoins_; }
    int checkForCoinsCount() const { return checkForCoinsCount_; }
    const std::shared_ptr<platform::View>& activityView() const { return activityView_; }

private:
    class CoinsListener;
    void deltaOfCoins(double delta, const std::string& latestTransactionId);
    void currencyRequestFailed();
    void scheduleCheck(double delay);
    std::shared_ptr<QZAdRewardsSponsorPay> self();

    bool isAdShown_ = false;
    bool isCheckingForCoins_ = false;
    bool isCheckForCoinsRequestInProgress_ = false;
    int checkForCoinsCount_ = 0;
    std::shared_ptr<platform::View> activityView_;
    std::shared_ptr<platform::SponsorPayEngagementClient> brandEngageClient_;
    // The listener of the currency request in flight; dropped when the request is given up, so
    // that its late answer reaches nobody.
    std::shared_ptr<CoinsListener> coinsListener_;
    int coinsRequestSerial_ = 0;
};
