/*
 * Runs the cycle of caching an ad, playing it and caching the next. The first start requests an
 * ad, whose answer sets availability and reaches the delegate as a status. A play uses up that
 * availability, and endPlay reports the result and requests again. A close from the simulator goes
 * first to a store view left by an earlier play, then to the running video.
 */
#include "platform/ads/VungleLibrary.h"

#include "platform/ads/AdScreen.h"
#include "platform/core/Format.h"
#include "platform/ui/controllers/ViewController.h"

#include <utility>

namespace platform {

namespace {

// A fill is an ad; a no fill is a network error, unless its text names the disk or an empty answer.
int statusOf(bool filled, const std::optional<std::string>& error) {
    // A missing error text equals neither "empty" nor "disk", so a no fill without text counts as
    // a network error.
    if (filled || error == "empty")
        return VungleLibraryDelegate::kStatusOkay;
    return error == "disk" ? VungleLibraryDelegate::kStatusDiskError : VungleLibraryDelegate::kStatusNetworkError;
}

} // namespace

struct VungleLibrary::Private {};

VungleLibrary::VungleLibrary(const Private&, std::shared_ptr<AdSimulator> simulator)
    : simulator_(std::move(simulator)) {}

std::shared_ptr<VungleLibrary> VungleLibrary::shared() {
    return AdSimulator::sharedFront<VungleLibrary>(kNetwork, [](const std::shared_ptr<AdSimulator>& simulator) {
        return std::make_shared<VungleLibrary>(Private{}, simulator);
    });
}

void VungleLibrary::start(const std::string& appId, const Dictionary& userData) {
    simulator_->recordCall(kNetwork, format("start %@ orientation %d", appId, static_cast<int>(userData.get(kOrientationKey).asInt())));
    // A repeated start is recorded, but the first app id stays and no second request is made.
    if (started_)
        return;
    started_ = true;
    appId_ = appId;
    cacheAd();
}

void VungleLibrary::allowAutoRotate(bool allow) {
    simulator_->recordCall(kNetwork, std::string("allowAutoRotate ") + (allow ? "YES" : "NO"));
}

void VungleLibrary::setDelegate(std::weak_ptr<VungleLibraryDelegate> delegate) {
    delegate_ = std::move(delegate);
}

void VungleLibrary::cacheAd() {
    // At most one request is pending, and none is made while an ad is waiting to be played.
    if (caching_ || available_)
        return;
    caching_ = true;
    auto weak = std::weak_ptr<VungleLibrary>(std::static_pointer_cast<VungleLibrary>(shared_from_this()));
    simulator_->requestAd(kNetwork, appId_, [weak](bool filled, const std::optional<std::string>& error) {
        auto self = weak.lock();
        if (!self)
            return;
        // Both flags change before the delegate is told, so a delegate that asks adIsAvailable
        // from its status call sees the new answer.
        self->caching_ = false;
        self->available_ = filled;
        const int status = statusOf(filled, error);
        self->tell([status](VungleLibraryDelegate& d) { d.vungleStatusUpdate(status); });
    });
}

void VungleLibrary::playIncentivizedAd(const std::shared_ptr<ViewController>& parent, bool animated, bool showClose,
                                       const std::optional<std::string>& userTag) {
    // The animation, close button and tag arguments are only recorded; they do not alter the play.
    simulator_->recordCall(kNetwork, format("playIncentivizedAd %@ animated %@ close %@ tag %@",
                                            parent ? parent->className() : std::string("none"),
                                            animated ? "YES" : "NO", showClose ? "YES" : "NO",
                                            userTag.value_or("none")));
    if (!available_ || adView_ || !parent)
        return;
    // Used up at the start of the play; were it still set at the end, cacheAd in endPlay would
    // return without requesting the next ad.
    available_ = false;
    auto weak = std::weak_ptr<VungleLibrary>(std::static_pointer_cast<VungleLibrary>(shared_from_this()));
    adView_ = AdScreen::createVideo(*simulator_, kNetwork, parent->view()->bounds(), [weak](bool playedFull) {
        if (auto self = weak.lock())
            self->endPlay(playedFull);
    });
    parent->view()->addSubview(adView_);
    simulator_->noteEvent(kNetwork, "shown");
    tell([](VungleLibraryDelegate& d) { d.vungleViewWillAppear(); });
}

bool VungleLibrary::closeFullScreen() {
    // With a store view set to open, the first close ends the video, the second lands here, and a
    // third returns false unless another ad was started.
    if (storeViewShown_) {
        storeViewShown_ = false;
        simulator_->noteEvent(kNetwork, "store view closed");
        tell([](VungleLibraryDelegate& d) { d.vungleAppStoreViewDidDisappear(); });
        return true;
    }
    return adView_ && adView_->endVideo(simulator_->videoPlay(kNetwork) == AdSimulator::VideoPlay::full);
}

void VungleLibrary::endPlay(bool playedFull) {
    auto keepAlive = shared_from_this();
    if (!AdScreen::takeDown(adView_))
        return;
    simulator_->noteEvent(kNetwork, "dismissed");
    VungleLibraryDelegate::PlayData data;
    data.playedFull = playedFull;
    // Fixed figures chosen by the flag, not measured: 30 for a full play, 5 for one cut short.
    data.playTime = data.playedFull ? 30 : 5;
    // Copied so that the delegate hears the setting as it was at this end, even if the call runs
    // later on another thread.
    const bool storeView = opensStoreView_;
    storeViewShown_ = storeView;
    tell([data](VungleLibraryDelegate& d) { d.vungleMoviePlayed(data); });
    tell([storeView](VungleLibraryDelegate& d) { d.vungleViewDidDisappear(storeView); });
    cacheAd();
}

} // namespace platform
