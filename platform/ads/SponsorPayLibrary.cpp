/*
 * Simulates an engagement client that plays offers and a library that pays coins for them. The
 * client asks for offers, plays one over a parent controller and reports how it ended; a finished
 * engagement adds a transaction to the library. A coin request then answers with the sum of the
 * transactions not yet reported, unless a scripted answer is waiting. One library and its client
 * are kept per installed simulator, and both record their calls there.
 */
#include "platform/ads/SponsorPayLibrary.h"

#include "platform/ads/AdScreen.h"
#include "platform/core/Format.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/controllers/ViewController.h"

#include <utility>

namespace platform {

struct SponsorPayEngagementClient::Private {};
struct SponsorPayLibrary::Private {};

namespace {

constexpr const char* kNetwork = SponsorPayLibrary::kNetwork;

// Built from the count of transactions so far, so the second one is "sp-tx-2".
std::string transactionName(std::size_t index) {
    return format("sp-tx-%d", static_cast<int>(index));
}

} // namespace

SponsorPayEngagementClient::SponsorPayEngagementClient(const Private&, std::shared_ptr<AdSimulator> simulator)
    : simulator_(std::move(simulator)) {}

void SponsorPayEngagementClient::setShouldShowRewardNotificationOnEngagementCompleted(bool show) {
    simulator_->recordCall(kNetwork, std::string("rewardNotification ") + (show ? "YES" : "NO"));
}

bool SponsorPayEngagementClient::requestOffers() {
    simulator_->recordCall(kNetwork, "requestOffers");
    // One request at a time, and none while an engagement is on screen; the refused call is
    // recorded all the same.
    if (requesting_ || screen_)
        return false;
    requesting_ = true;
    // An earlier fill no longer counts once a new request is out.
    offersAvailable_ = false;
    auto weak = std::weak_ptr<SponsorPayEngagementClient>(
        std::static_pointer_cast<SponsorPayEngagementClient>(shared_from_this()));
    simulator_->requestAd(kNetwork, "offers", [weak](bool filled, const std::optional<std::string>&) {
        auto self = weak.lock();
        if (!self)
            return;
        // Cleared before the delegate is told, so it may ask for offers again from within the
        // notice.
        self->requesting_ = false;
        self->offersAvailable_ = filled;
        self->tell([filled](SponsorPayEngagementDelegate& d) { d.brandEngageClientDidReceiveOffers(filled); });
    });
    return true;
}

bool SponsorPayEngagementClient::startWithParentViewController(const std::shared_ptr<ViewController>& parent) {
    simulator_->recordCall(kNetwork, "start " + (parent ? parent->className() : std::string("none")));
    if (!canStartOffers() || !parent)
        return false;
    // Starting uses up the offer; a filled answer to requestOffers sets this again.
    offersAvailable_ = false;
    auto weak = std::weak_ptr<SponsorPayEngagementClient>(
        std::static_pointer_cast<SponsorPayEngagementClient>(shared_from_this()));
    // The client holds the screen, so the callback takes a weak pointer to avoid a cycle.
    screen_ = AdScreen::createVideo(*simulator_, kNetwork, parent->view()->bounds(), [weak](bool finished) {
        if (auto self = weak.lock())
            self->endEngagement(finished);
    });
    parent->view()->addSubview(screen_);
    simulator_->noteEvent(kNetwork, "shown");
    tell([](SponsorPayEngagementDelegate& d) { d.brandEngageClientDidChangeStatus(SponsorPayEngagementDelegate::kStatusStarted); });
    return true;
}

bool SponsorPayEngagementClient::closeFullScreen() {
    // The scripted play decides the ending: full ends the video as finished, another setting as
    // aborted. Without a screen the answer is false.
    return screen_ && screen_->endVideo(simulator_->videoPlay(kNetwork) == AdSimulator::VideoPlay::full);
}

void SponsorPayEngagementClient::endEngagement(bool finished) {
    auto keepAlive = shared_from_this();
    if (!AdScreen::takeDown(screen_))
        return;
    simulator_->noteEvent(kNetwork, "dismissed");
    // The transaction is added before the status goes out, so a delegate that asks for its coins
    // on hearing the status finds them counted.
    if (finished)
        SponsorPayLibrary::shared()->engagementFinished();
    const int status = finished ? SponsorPayEngagementDelegate::kStatusCloseFinished : SponsorPayEngagementDelegate::kStatusCloseAborted;
    tell([status](SponsorPayEngagementDelegate& d) { d.brandEngageClientDidChangeStatus(status); });
}

SponsorPayLibrary::SponsorPayLibrary(const Private&, std::shared_ptr<AdSimulator> simulator)
    : simulator_(std::move(simulator)),
      client_(std::make_shared<SponsorPayEngagementClient>(SponsorPayEngagementClient::Private{}, simulator_)) {}

std::shared_ptr<SponsorPayLibrary> SponsorPayLibrary::shared() {
    // The engagement client answers the user's part.
    auto simulator = AdSimulator::installed();
    // Kept by the simulator and not in a static, so installing another simulator brings a fresh
    // library with no old transactions.
    if (auto kept = std::dynamic_pointer_cast<SponsorPayLibrary>(simulator->keptObject(kNetwork)))
        return kept;
    auto library = std::make_shared<SponsorPayLibrary>(Private{}, simulator);
    simulator->keepObject(kNetwork, library);
    simulator->registerFront(kNetwork, std::static_pointer_cast<AdSimulatorFront>(library->client_));
    return library;
}

void SponsorPayLibrary::start(const std::string& appId, const std::string& userId, const std::string& securityToken) {
    simulator_->recordCall(kNetwork, "start " + appId + " " + userId + " " + securityToken);
    started_ = true;
}

void SponsorPayLibrary::setShowPayoffNotificationOnVirtualCoinsReceived(bool show) {
    simulator_->recordCall(kNetwork, std::string("payoffNotification ") + (show ? "YES" : "NO"));
}

void SponsorPayLibrary::setCurrencyName(const std::string& name) {
    simulator_->recordCall(kNetwork, "currencyName " + name);
}

void SponsorPayLibrary::setLoggingSilenced(bool silenced) {
    simulator_->recordCall(kNetwork, std::string("loggingSilenced ") + (silenced ? "YES" : "NO"));
}

void SponsorPayLibrary::engagementFinished() {
    // Stores the amount in force now, so a later change to it leaves earlier transactions as they
    // were.
    transactions_.push_back(coinsPerEngagement_);
}

void SponsorPayLibrary::requestDeltaOfCoins(std::weak_ptr<SponsorPayCurrencyDelegate> delegate) {
    simulator_->recordCall(kNetwork, "requestDeltaOfCoins");
    ++deltaRequests_;
    CoinAnswer answer;
    // Scripted answers are used up first, one per request. They leave reported_ alone, so coins
    // earned meanwhile wait for the next computed answer.
    if (!coinAnswers_.empty()) {
        answer = coinAnswers_.front();
        coinAnswers_.pop_front();
    } else {
        // With two transactions of 10 and nothing reported yet, delta is 20 and the id "sp-tx-2".
        // Asking again at once gives 0 with the same id.
        for (std::size_t i = reported_; i < transactions_.size(); ++i)
            answer.delta += transactions_[i];
        // Moved on at the request and not at the delivery, so two requests made close together do
        // not report the same coins twice.
        reported_ = transactions_.size();
        answer.transactionId = transactions_.empty() ? "" : transactionName(transactions_.size());
    }
    simulator_->noteEvent(kNetwork, answer.kind == CoinAnswer::Kind::silent   ? "coins silent"
                                    : answer.kind == CoinAnswer::Kind::failure ? "coins failed"
                                                                               : format("coins %g", answer.delta));
    // A silent answer has been counted and noted above, but the delegate hears neither success nor
    // failure.
    if (answer.kind == CoinAnswer::Kind::silent)
        return;
    auto self = std::static_pointer_cast<SponsorPayLibrary>(shared_from_this());
    // The wait runs on the main run loop, and only then does deliver pass the notice on. The
    // answer is captured by copy, so later transactions do not alter it.
    RunLoop::main().performAfterDelay(self, answer.delay, [self, delegate, answer] {
        self->simulator_->deliver(kNetwork, [delegate, answer] {
            auto d = delegate.lock();
            if (!d)
                return;
            if (answer.kind == CoinAnswer::Kind::failure)
                d->currencyRequestFailed("currency server error");
            else
                d->didReceiveDeltaOfCoins(answer.delta, answer.transactionId);
        });
    });
}

} // namespace platform
