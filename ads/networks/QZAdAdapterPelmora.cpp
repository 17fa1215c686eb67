/*
 * Puts the house ad view behind the common adapter interface. Requests go from loadNewAd to the
 * view; the view's reports and questions come back through the PelmoraAd methods, which pass them
 * on to the delegate. The delegate is fetched anew for each call: when it is gone, reports are
 * still answered true, questions get an empty answer and an app link gets false.
 */
#include "ads/networks/QZAdAdapterPelmora.h"

#include "ads/banner/PelmoraAdView.h"
#include "ads/banner/QZAdProvider.h"

QZAdAdapterPelmora::~QZAdAdapterPelmora() {
    // The view is handed out as a shared pointer and may outlive the adapter, so its links to the
    // delegate and the provider are cut here.
    if (view_) {
        view_->setDelegate({});
        view_->setAdProvider(nullptr);
    }
}

bool QZAdAdapterPelmora::loadNewAd() {
    // Once the provider's owners have dropped it, the load returns false, even when a view already
    // exists.
    auto provider = adProviderObj_.lock();
    if (!provider)
        return false;
    // A new view gets its provider and its format at creation, and refreshAd is not called on it.
    // A reused view keeps its format and must be given the current provider before the refresh.
    if (!view_) {
        view_ = PelmoraAdView::initWithAdProvider(
            provider, isTablet() ? PelmoraAdView::kFormatTablet : PelmoraAdView::kFormatPhone,
            std::weak_ptr<PelmoraAdViewDelegate>(
                std::static_pointer_cast<QZAdAdapterPelmora>(shared_from_this())));
        return true;
    }
    view_->setAdProvider(provider);
    view_->refreshAd();
    return true;
}

std::shared_ptr<platform::View> QZAdAdapterPelmora::getAdView() {
    return view_;
}

bool QZAdAdapterPelmora::PelmoraAdRequestSucceeded(PelmoraAdView&) {
    if (auto delegate = this->delegate())
        delegate->QZAdDidLoad(*this);
    return true;
}

// The view gives no reason for the failure, so the delegate gets an empty error.
bool QZAdAdapterPelmora::PelmoraAdRequestFailed(PelmoraAdView&) {
    if (auto delegate = this->delegate())
        delegate->QZAdDidFailToLoad(*this, std::nullopt);
    return true;
}

std::optional<std::vector<std::string>> QZAdAdapterPelmora::PelmoraAdDefaultImages(PelmoraAdView&) {
    auto delegate = this->delegate();
    return delegate ? delegate->QZAdDefaultImageNames(*this) : std::nullopt;
}

std::optional<platform::Dictionary> QZAdAdapterPelmora::PelmoraAdRequestParameters() {
    auto delegate = this->delegate();
    return delegate ? delegate->QZAdRequestParameters(*this) : std::nullopt;
}

bool QZAdAdapterPelmora::PelmoraAdClickOnDefaultAd(PelmoraAdView&) {
    if (auto delegate = this->delegate())
        delegate->QZAdDefaultAction(*this);
    return true;
}

bool QZAdAdapterPelmora::PelmoraAdClickWithAppLink(const std::string& url) {
    auto delegate = this->delegate();
    return delegate && delegate->QZAdClickWithAppLink(url, *this);
}

bool QZAdAdapterPelmora::PelmoraAdWillPresentFullScreen(PelmoraAdView&) {
    if (auto delegate = this->delegate())
        delegate->QZAdWillPresentModalView(*this);
    return true;
}

bool QZAdAdapterPelmora::PelmoraAdDidDismissFullScreen(PelmoraAdView&) {
    if (auto delegate = this->delegate())
        delegate->QZAdDidDismissModalView(*this);
    return true;
}

std::shared_ptr<platform::ViewController> QZAdAdapterPelmora::PelmoraAdRootViewController(PelmoraAdView&) {
    auto delegate = this->delegate();
    return delegate ? delegate->QZAdRootViewControllerForAdAdapter(*this) : nullptr;
}
