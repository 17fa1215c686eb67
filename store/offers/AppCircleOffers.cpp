/*
 * Picks the next app-install offer, with its icon when one can be fetched, and hands it to the
 * waiting delegate. A call enters at getNewFluryOffer, which draws from the shuffled cache or asks
 * the service. The cached pick, the service's answer and a failure all meet in gotNewCurrentOffer,
 * which fetches a missing icon before notifyNewOfferAvailable answers. The delegate must be set
 * before the call, since a cached offer that already has its icon is delivered before the call
 * returns.
 */
#include "store/offers/AppCircleOffers.h"

#include "store/offers/AppCircleOffer.h"
#include "store/offers/AppCircleOffersDelegate.h"
#include "store/StoreDevice.h"

#include "marketing/RiduZoviRido.h"
#include "scene/animation/PermutationGenerator.h"
#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/foundation/QZJSONArrayExt.h"
#include "shell/net/QZURLUtils.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/net/ServiceEndpoints.h"

AppCircleOffers::~AppCircleOffers() = default;

std::string AppCircleOffers::apiKey() {
    return StoreDevice::isTabletFamily() ? kTabletApiKey : kPhoneApiKey;
}

// The comparison is strict: with a cache stamped at 1000, a call at 1600 still draws from it and
// one at 1601 asks the service. The stamp starts at 0, so the first call goes to the service.
void AppCircleOffers::getNewFluryOffer() {
    if (platform::Clock::shared().now() - cachedTime_ > kCacheLifetime)
        checkForNewOffersOnFlurryServer();
    else
        gotNewCurrentOffer(getNewOfferFromCache());
}

std::shared_ptr<AppCircleOffer> AppCircleOffers::getNewOfferFromCache() {
    // An answer without usable entries leaves no generator, so this check guards the dereference
    // below.
    if (cachedOffers_.empty() || !cachedOffersPerm_)
        return nullptr;
    return cachedOffersPerm_->nextObject().value_or(nullptr);
}

void AppCircleOffers::checkForNewOffersOnFlurryServer() {
    // The device id is left empty: nothing identifying leaves the app.
    const std::string udid = RiduZoviRido::getDeviceID().value_or("");
    const auto grid = RiduZoviRido::sharedRiduZoviRido();
    if (!grid->appCircleEnabled())
        return;
    const auto clientAddress = grid->myWanIp();
    if (!clientAddress || !clientAddress->isString())
        return;
    const double now = platform::Clock::shared().now();
    if (now - lastOffersCheckStart_ < kRequestInterval)
        return;

    const platform::Dictionary query{
        {"apiAccessCode", kApiAccessCode},
        {"apiKey", apiKey()},
        {"udid", udid},
        {"platform", StoreDevice::isTabletFamily() ? "IPAD" : "IPHONE"},
        {"ipAddress", *clientAddress->string()},
    };
    // Stamped before the address lookup, so an attempt made offline also holds back the next
    // request for 60 s.
    lastOffersCheckStart_ = now;
    const auto address = platform::ServiceEndpoints::address(kEndpoint, kRecommendationsPath);
    // The offline answer is posted rather than called directly, so it arrives after this method
    // has returned, as an HTTP answer would.
    if (!address) {
        // No address for the service in this run: offline, the request fails at once.
        platform::RunLoop::main().post([weak = weakAs<AppCircleOffers>()] {
            if (auto self = weak.lock())
                self->gotNewCurrentOffer(nullptr);
        });
        return;
    }
    auto request = QZAsyncHttpRequest::createWithStringURL(QZURLUtils::urlStringWithParameters(*address, query));
    request->setCallbackSelector(shared_from_this(), [weak = weakAs<AppCircleOffers>()](QZAsyncHttpRequest& r) {
        if (auto self = weak.lock())
            self->flurryOffersAPICallback(r);
    });
    request->sendRequest();
}

void AppCircleOffers::flurryOffersAPICallback(QZAsyncHttpRequest& request) {
    auto self = shared_from_this();
    std::shared_ptr<AppCircleOffer> offer;
    const auto answer =
        request.isHTTPSuccess() ? QZJSONArrayExt::getDictionaryFromJSONStr(platform::Value(request.getDataAsString().value_or("")))
                                : std::nullopt;
    // A failed or unreadable answer leaves the old offers and their stamp as they were and
    // delivers nothing as the offer. As the stamp is not renewed, an expired cache makes the next
    // call try the service again, within the request interval.
    if (answer && answer->isDictionary()) {
        cachedOffers_.clear();
        cachedOffers_.reserve(10);
        cachedOffersPerm_.reset();
        for (const auto& entry : QZJSONArrayExt::getArrayFromJSONDict(*answer, "recommendation").value_or(platform::Array{})) {
            // An entry that is not an object would be an offer with nothing to open.
            if (entry.isDictionary())
                cachedOffers_.push_back(AppCircleOffer::initWithDictionary(entry));
        }
        if (!cachedOffers_.empty())
            cachedOffersPerm_ = PermutationGenerator<std::shared_ptr<AppCircleOffer>>::create(cachedOffers_);
        // An empty list is stamped too, so for the next 600 s calls are answered with nothing
        // instead of asking again.
        cachedTime_ = platform::Clock::shared().now();
        offer = getNewOfferFromCache();
    }
    gotNewCurrentOffer(offer);
}

void AppCircleOffers::gotNewCurrentOffer(const std::shared_ptr<AppCircleOffer>& offer) {
    currentOffer_ = offer;
    if (!delegate_)
        return;
    if (!offer || offer->appIcon)
        notifyNewOfferAvailable(offer);
    else
        flurryOfferLoadAppIcon(offer);
}

void AppCircleOffers::flurryOfferLoadAppIcon(const std::shared_ptr<AppCircleOffer>& offer) {
    loadAppIcon(offer, shared_from_this(), [weak = weakAs<AppCircleOffers>()](const auto& loaded) {
        if (auto self = weak.lock())
            self->notifyNewOfferAvailable(loaded);
    });
}

void AppCircleOffers::loadAppIcon(const std::shared_ptr<AppCircleOffer>& offer, std::shared_ptr<platform::Object> target,
                                  std::function<void(const std::shared_ptr<AppCircleOffer>&)> done) {
    auto request = QZAsyncHttpRequest::createWithStringURL(offer->appIconURL.value_or(""));
    request->setIsContentTypeJSON(false);
    request->setCallbackSelector(std::move(target), [offer, done](QZAsyncHttpRequest& r) {
        // The icon is stored on the shared offer object, so when the cache cycles back to this
        // offer it is delivered without another fetch. After a failed fetch the icon is still
        // missing and is asked for again then.
        if (r.isHTTPSuccess() && r.receivedData())
            offer->appIcon = platform::Image::decode(*r.receivedData());
        done(offer);
    });
    // An icon address no request can be made for still delivers the offer, without its icon.
    if (!request->sendRequest())
        done(offer);
}

void AppCircleOffers::notifyNewOfferAvailable(const std::shared_ptr<AppCircleOffer>& offer) {
    auto self = shared_from_this();
    // Set again because another offer may have become current while this one's icon was loading.
    currentOffer_ = offer;
    answerDelegateOnce(delegate_, offer);
}
