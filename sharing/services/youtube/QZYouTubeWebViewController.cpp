/*
 * Runs the sign-in in a web view and turns its end into one delegate call. startLoginWithDelegate
 * stores the delegate and loads the address made by the session manager, which then examines each
 * address the page is about to load. An outcome address, a failed load and the close button all
 * take the delegate out of loginDelegate_ before calling it, so the first to come reports and
 * later ones find null.
 */
#include "sharing/services/youtube/QZYouTubeWebViewController.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/net/ServiceEndpoints.h"
#include "platform/net/UrlError.h"
#include "platform/ui/views/NavigationItem.h"

std::shared_ptr<QZYouTubeWebViewController> QZYouTubeWebViewController::initWithSessionManager(
    std::shared_ptr<QZYouTubeSessionManager> sessionManager) {
    auto page = std::make_shared<QZYouTubeWebViewController>();
    page->sessionManager_ = std::move(sessionManager);
    return page;
}

void QZYouTubeWebViewController::viewWillAppear(bool animated) {
    QZSharingWebViewController::viewWillAppear(animated);
    navItem()->setTitle(platform::Bundle::main().localizedString("YouTube"));
}

// The delegate is stored before the load starts because the offline branch calls
// didFailLoadWithError at once, and that reports to loginDelegate_.
void QZYouTubeWebViewController::startLoginWithDelegate(std::shared_ptr<QZYouTubeLoginDelegate> delegate) {
    loginDelegate_ = std::move(delegate);
    if (!webView())
        return;
    if (const auto url = sessionManager_->createLoginUrl())
        webView()->loadRequest(*url);
    else // offline: the sign-in ends with the offline error
        didFailLoadWithError(*webView(), platform::ServiceEndpoints::offlineError(QZYouTubeSessionManager::kAccountsService));
}

void QZYouTubeWebViewController::onClosePress() {
    // Keeps the page alive to the end of the method, even if closing it or the delegate's answer
    // drops the last other reference.
    auto self = shared_from_this();
    QZSharingWebViewController::onClosePress();
    if (auto delegate = std::exchange(loginDelegate_, nullptr))
        delegate->youTubeLoginCanceled();
}

std::optional<bool> QZYouTubeWebViewController::shouldStartLoadWithRequest(platform::WebView&, const std::string& url,
                                                                           platform::WebViewNavigationType) {
    const auto data = sessionManager_->checkUrlAndParseLoginData(url);
    // An address without an outcome is an ordinary step of the sign-in and loads; the others are
    // refused below, even when no delegate is left to tell.
    if (data->loginType() == QZYouTubeSessionManagerLoginData::kNone)
        return true;
    auto self = shared_from_this();
    if (auto delegate = std::exchange(loginDelegate_, nullptr)) {
        switch (data->loginType()) {
        case QZYouTubeSessionManagerLoginData::kSuccess:
            delegate->youTubeLoginSuccess(data->authorizationCode().value_or(""));
            break;
        case QZYouTubeSessionManagerLoginData::kCancel:
            delegate->youTubeLoginCanceled();
            break;
        default:
            delegate->youTubeLoginError(data->error().value_or(platform::Error{"UNKNOWN", 1, {}}));
            break;
        }
    }
    return false;
}

void QZYouTubeWebViewController::didFailLoadWithError(platform::WebView& webView, const platform::Error& error) {
    auto self = shared_from_this();
    QZSharingWebViewController::didFailLoadWithError(webView, error);
    // A cancelled load leaves loginDelegate_ in place, so the sign-in can still end with a result.
    if (error.code == platform::UrlError::Cancelled)
        return;
    if (auto delegate = std::exchange(loginDelegate_, nullptr))
        delegate->youTubeLoginError(error);
}
