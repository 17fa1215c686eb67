/*
 * Loads the banner under a placement id kept from the first load and turns two notifications about
 * full-screen views into delegate calls. The observers are registered once, together with the
 * banner, and removed by the destructor.
 */
#include "ads/networks/QZAdAdapterMMedia.h"

#include "ads/banner/QZAdManager.h"

#include "platform/foundation/NotificationCenter.h"

QZAdAdapterMMedia::~QZAdAdapterMMedia() {
    if (observing_)
        platform::NotificationCenter::defaultCenter().removeObserver(*this);
}

// Both the sending object and the placement id in the user info must match; a notification without
// a placement id is refused. The observers name no sender, so the choice is made here.
bool QZAdAdapterMMedia::isMine(const platform::Notification& notification) const {
    const platform::Value* placement = notification.userInfo.find(platform::AdNetworkBanner::kPlacementIdKey);
    return banner() && notification.object.get() == static_cast<const platform::Object*>(banner().get()) &&
           placement && placement->asString() == placementId_;
}

bool QZAdAdapterMMedia::loadNewAd() {
    auto id = QZAdManager::getAdsSiteId("mmedia_id");
    if (!id)
        return false;
    if (!banner()) {
        // Later loads request and match with this stored id, even if the lookup then returns
        // another one.
        placementId_ = *id;
        setPassesErrors(false);
        const auto& view = makeBanner("millenialmedia", baseBannerRect());
        view->setOption("placementId", *id);
        view->setOption("rootViewController", rootControllerName());
        auto& center = platform::NotificationCenter::defaultCenter();
        // The handlers capture the adapter weakly, so they do not keep it alive, and one that runs
        // after its end does nothing.
        auto weak =
            std::weak_ptr<QZAdAdapterMMedia>(std::static_pointer_cast<QZAdAdapterMMedia>(shared_from_this()));
        for (bool appears : {true, false}) {
            const char* name = appears ? platform::AdNetworkBanner::kModalWillAppear
                                       : platform::AdNetworkBanner::kModalDidDismiss;
            center.addObserver(weak, name, nullptr, [weak, appears](const platform::Notification& n) {
                auto self = weak.lock();
                auto delegate = self && self->isMine(n) ? self->delegate() : nullptr;
                if (delegate && appears)
                    delegate->QZAdWillPresentModalView(*self);
                else if (delegate)
                    delegate->QZAdDidDismissModalView(*self);
            });
        }
        observing_ = true;
    }
    // Set at every load, so a changed debug mode or accelerometer flag also reaches a banner made
    // earlier.
    banner()->setOption("logLevel", QZAdManager::isDebugMode() ? "4" : "0");
    banner()->setOption("accelerometerEnabled", accelerometerEnabled() ? "YES" : "NO");
    banner()->loadAd(placementId_);
    return true;
}

bool QZAdAdapterMMedia::accelerometerEnabled() const {
    return QZAdManager::isAccelerometerEnabled();
}
