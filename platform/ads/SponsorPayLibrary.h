#pragma once

// SponsorPayLibrary: the simulated SponsorPay library, one per process (kept by the simulator):
// a start with app id, user id and security token; its video-engagement client; the library-wide
// payoff notification and currency name; the virtual-currency connector's request for the delta
// of coins since the last transaction; the logger.
//
// The engagement client requests offers (answered by the network "sponsorpay"'s next outcome:
// offers available after a fill), says whether it can start them, starts an engagement over a
// controller and reports its status: 1 when the engagement was closed after it finished, 2 when it
// was closed before. The engagement plays for the simulator's play length and then finishes, or
// its Close ends it early; the simulated user's close (AdSimulator::closeFullScreen("sponsorpay"))
// ends it finished or not as AdSimulator::setVideoPlay says. The client also says whether the application is
// entering the background. Each finished engagement earns coins on the currency server (1.0 unless told) in a
// new transaction; a delta request answers the coins of the transactions since the last one it
// reported, with the latest transaction id, unless a scripted answer comes first (a delta with its
// transaction id, a failure, or no answer at all).
//
// Made and used on the main thread; the delegates hear on the main thread, or on the simulator's
// worker thread when a test asks for that.

#include "platform/ads/AdSimulator.h"
#include "platform/core/Object.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AdScreen;
class ViewController;

inline constexpr const char* kSponsorPayNetwork = "sponsorpay";

class SponsorPayEngagementDelegate {
public:
    enum Status { kStatusStarted = 0, kStatusCloseFinished = 1, kStatusCloseAborted = 2, kStatusError = 3 };
    virtual ~SponsorPayEngagementDelegate() = default;
    virtual void brandEngageClientDidReceiveOffers(bool available) = 0;
    virtual void brandEngageClientDidChangeStatus(int status) = 0;
};

class SponsorPayCurrencyDelegate {
public:
    virtual ~SponsorPayCurrencyDelegate() = default;
    virtual void didReceiveDeltaOfCoins(double delta, const std::string& latestTransactionId) = 0;
    virtual void currencyRequestFailed(const std::string& error) = 0;
};

class SponsorPayEngagementClient final : public Object, public AdSimulatorFront {
public:
    void setShouldShowRewardNotificationOnEngagementCompleted(bool show);
    // Not retained; nothing clears it.
    void setDelegate(std::weak_ptr<SponsorPayEngagementDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::weak_ptr<SponsorPayEngagementDelegate>& delegate() const { return delegate_; }
    // False when a request or an engagement is under way.
    bool requestOffers();
    bool canStartOffers() const { return offersAvailable_ && !screen_; }
    bool startWithParentViewController(const std::shared_ptr<ViewController>& parent);
    bool isEnteringBackground() const { return enteringBackground_; }
    bool isShowing() const { return screen_ != nullptr; }

    // The application is (not) on its way to the background when the engagement closes.
    void setEnteringBackground(bool entering) { enteringBackground_ = entering; }

    bool openFullScreen() override { return false; }
    bool closeFullScreen() override;

    std::string className() const override { return "SponsorPayEngagementClient"; }

    struct Private;
    SponsorPayEngagementClient(const Private&, std::shared_ptr<AdSimulator> simulator);

private:
    template <typename Fn> void tell(Fn fn) { simulator_->tell(kSponsorPayNetwork, shared_from_this(), delegate_, std::move(fn)); }
    // The engagement's end: watched to the end or closed early.
    void endEngagement(bool finished);

    std::shared_ptr<AdSimulator> simulator_;
    std::weak_ptr<SponsorPayEngagementDelegate> delegate_;
    bool requesting_ = false;
    bool offersAvailable_ = false;
    bool enteringBackground_ = false;
    std::shared_ptr<AdScreen> screen_;
};

class SponsorPayLibrary final : public Object {
public:
    static constexpr const char* kNetwork = kSponsorPayNetwork;

    // One scripted answer of the currency server.
    struct CoinAnswer {
        enum class Kind { delta, failure, silent };
        Kind kind = Kind::delta;
        double delta = 0;
        std::string transactionId;
        // Seconds before the answer comes.
        double delay = 0;
        static CoinAnswer coins(double delta, std::string transactionId, double delay = 0) {
            return {Kind::delta, delta, std::move(transactionId), delay};
        }
        static CoinAnswer failure() { return {Kind::failure, 0, {}, 0}; }
        static CoinAnswer silent() { return {Kind::silent, 0, {}, 0}; }
    };

    static std::shared_ptr<SponsorPayLibrary> shared();

    void start(const std::string& appId, const std::string& userId, const std::string& securityToken);
    bool isStarted() const { return started_; }
    // Nothing before the start.
    std::shared_ptr<SponsorPayEngagementClient> brandEngageClient() const { return started_ ? client_ : nullptr; }
    void setShowPayoffNotificationOnVirtualCoinsReceived(bool show);
    void setCurrencyName(const std::string& name);
    void setLoggingSilenced(bool silenced);
    // The delegate is not retained; the answer comes on the next turn of the main loop, or after a
    // scripted answer's delay (or not at all for a silent answer).
    void requestDeltaOfCoins(std::weak_ptr<SponsorPayCurrencyDelegate> delegate);

    // Coins each finished engagement earns; answers of the next delta requests, before the server's
    // own.
    void setCoinsPerEngagement(double coins) { coinsPerEngagement_ = coins; }
    void setCoinAnswers(std::vector<CoinAnswer> answers) { coinAnswers_.assign(answers.begin(), answers.end()); }
    // Called by the engagement client.
    void engagementFinished();
    int deltaRequestCount() const { return deltaRequests_; }

    std::string className() const override { return "SponsorPayLibrary"; }

    struct Private;
    SponsorPayLibrary(const Private&, std::shared_ptr<AdSimulator> simulator);

private:
    std::shared_ptr<AdSimulator> simulator_;
    std::shared_ptr<SponsorPayEngagementClient> client_;
    bool started_ = false;
    double coinsPerEngagement_ = 1.0;
    std::deque<CoinAnswer> coinAnswers_;
    // The currency server's transactions (coins each) and how many of them were reported.
    std::vector<double> transactions_;
    std::size_t reported_ = 0;
    int deltaRequests_ = 0;
};

} // namespace platform
