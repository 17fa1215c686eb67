/*
 * Keeps a banner's provider list, turns it into the placement string of a load and passes the
 * result on to the delegate. The delegate and root controller are held weakly, so their owner must
 * keep them alive. Request parameters are asked of the delegate again at every provider change and
 * every load.
 */
#include "ads/QZAdView.h"

#include "ads/QZAdViewDelegate.h"

#include "platform/ads/AdService.h"
#include "platform/device/DeviceProfile.h"

std::shared_ptr<QZAdView> QZAdView::initWithDelegate(std::weak_ptr<QZAdViewDelegate> delegate,
                                                     std::weak_ptr<platform::ViewController> rootViewController,
                                                     std::optional<std::vector<std::string>> adProviders,
                                                     bool useDefaultAdsWhenOffline) {
    auto view = std::make_shared<QZAdView>();
    const bool tablet =
        platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    view->setFrame(tablet ? platform::Rect::make(0, 0, 728, 90) : platform::Rect::make(0, 0, 320, 50));
    view->delegate_ = std::move(delegate);
    view->root_ = std::move(rootViewController);
    view->useDefaultAds_ = useDefaultAdsWhenOffline;
    // Comes after the delegate and useDefaultAds_ are set, because it reads both: the flag decides
    // on the offline entry, and the delegate supplies the parameters.
    view->setNewAdProviders(std::move(adProviders));
    return view;
}

void QZAdView::setNewAdProviders(std::optional<std::vector<std::string>> providers) {
    // Only a missing list gets the default; an empty one stays empty. With default ads on, no list
    // gives qzads, offline.
    adProviders_ = providers.value_or(std::vector<std::string>{kDefaultProvider});
    if (useDefaultAds_)
        adProviders_.emplace_back(kOfflineProvider);
    refreshRequestParameters();
}

void QZAdView::refreshRequestParameters() {
    // When the delegate is gone, the parameters from the last refresh stay.
    if (auto delegate = delegate_.lock())
        requestParameters_ = delegate->QZAdRequestParameters(*this);
}

void QZAdView::loadNewAd() {
    ++loadRequestCount_;
    refreshRequestParameters();
    // Joins the names with commas: net1, net2 and offline become "net1,net2,offline".
    std::string placement;
    for (const auto& provider : adProviders_)
        placement += (placement.empty() ? "" : ",") + provider;
    // The callback holds the view weakly, so a pending load does not keep it alive and a result
    // that arrives after its end is dropped.
    auto weak = std::weak_ptr<QZAdView>(std::static_pointer_cast<QZAdView>(shared_from_this()));
    platform::AdService::current()->load(platform::AdKind::banner, placement,
                                         [weak](const platform::AdService::LoadResult& result) {
                                             auto self = weak.lock();
                                             if (!self)
                                                 return;
                                             auto delegate = self->delegate_.lock();
                                             if (!delegate)
                                                 return;
                                             if (result.filled)
                                                 delegate->QZAdDidLoad(*self);
                                             else
                                                 delegate->QZAdDidFailToLoad(*self, result.error.value_or(""));
                                         });
}
