/*
 * Owns a network's banner and forwards its callbacks to the adapter's delegate, replacing the
 * banner argument with this adapter. The delegate is looked up anew for each callback, and without
 * one the callback is dropped.
 */
#include "ads/networks/QZNetworkAdAdapter.h"

#include "platform/ui/controllers/ViewController.h"

QZNetworkAdAdapter::~QZNetworkAdAdapter() {
    // getAdView shares ownership of the banner, so it can outlive this adapter and must stop
    // reporting to it.
    if (banner_)
        banner_->setListener({});
}

const std::shared_ptr<platform::AdNetworkBanner>&
QZNetworkAdAdapter::makeBanner(const std::string& network, const platform::Rect& frame) {
    banner_ = platform::AdNetworkBanner::create(network, frame);
    // Needs an adapter already owned by a shared_ptr, so makeBanner cannot be called from a
    // constructor.
    banner_->setListener(std::weak_ptr<platform::AdNetworkBannerListener>(
        std::static_pointer_cast<QZNetworkAdAdapter>(shared_from_this())));
    return banner_;
}

std::string QZNetworkAdAdapter::rootControllerName() {
    auto delegate = this->delegate();
    auto root = delegate ? delegate->QZAdRootViewControllerForAdAdapter(*this) : nullptr;
    return root ? root->className() : "(none)";
}

void QZNetworkAdAdapter::adNetworkBannerDidLoad(platform::AdNetworkBanner&) {
    if (auto delegate = this->delegate())
        delegate->QZAdDidLoad(*this);
}

void QZNetworkAdAdapter::adNetworkBannerDidFail(platform::AdNetworkBanner& banner,
                                                const std::optional<std::string>& error) {
    // Stays empty when the network gave no text or errors are switched off; the failure itself is
    // still reported.
    std::optional<platform::Error> passed;
    if (passesErrors_ && error)
        passed = platform::Error::make(banner.network(), 1, *error);
    if (auto delegate = this->delegate())
        delegate->QZAdDidFailToLoad(*this, passed);
}

void QZNetworkAdAdapter::adNetworkBannerWillPresentFullScreen(platform::AdNetworkBanner&) {
    if (auto delegate = this->delegate())
        delegate->QZAdWillPresentModalView(*this);
}

void QZNetworkAdAdapter::adNetworkBannerDidDismissFullScreen(platform::AdNetworkBanner&) {
    if (auto delegate = this->delegate())
        delegate->QZAdDidDismissModalView(*this);
}
