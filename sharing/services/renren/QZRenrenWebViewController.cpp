/*
 * Runs a web sign-in and turns its outcome into one call on the login delegate.
 * startLoginWithDelegate stores the delegate and loads the address made by the session manager;
 * shouldStartLoadWithRequest then has the manager examine each address offered to it. The outcome
 * or the close button takes the delegate out of loginDelegate_, so later events have nobody to
 * notify. Load failures keep the delegate in place and share one error page.
 */
#include "sharing/services/renren/QZRenrenWebViewController.h"

#include "platform/core/Format.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/net/UrlError.h"
#include "platform/ui/views/NavigationItem.h"

namespace {

std::string localized(const std::string& text) { return platform::Bundle::main().localizedString(text); }

} // namespace

std::shared_ptr<QZRenrenWebViewController> QZRenrenWebViewController::initWithSessionManager(
    std::shared_ptr<QZRenrenSessionManager> sessionManager) {
    auto page = std::make_shared<QZRenrenWebViewController>();
    page->sessionManager_ = std::move(sessionManager);
    return page;
}

void QZRenrenWebViewController::viewWillAppear(bool animated) {
    QZSharingWebViewController::viewWillAppear(animated);
    navItem()->setTitle(localized("Renren"));
}

void QZRenrenWebViewController::startLoginWithDelegate(std::weak_ptr<QZRenrenLoginDelegate> delegate) {
    loginDelegate_ = std::move(delegate);
    // The session manager is used unchecked, so the page must have been given one through
    // initWithSessionManager.
    const auto url = sessionManager_->createLoginUrl();
    if (!webView())
        return;
    if (url)
        webView()->loadRequest(*url);
    else // offline: the page says so
        didFailLoadWithError(*webView(), platform::UrlError::make(platform::UrlError::NotConnectedToInternet, "offline", ""));
}

void QZRenrenWebViewController::onClosePress() {
    QZSharingWebViewController::onClosePress();
    // The member is emptied before the call, so a second close reports nothing, and a login the
    // delegate starts from its callback keeps its new delegate.
    auto delegate = std::exchange(loginDelegate_, {}).lock();
    if (delegate)
        delegate->renrenLoginCanceled();
}

std::optional<bool> QZRenrenWebViewController::shouldStartLoadWithRequest(platform::WebView&, const std::string& url,
                                                                          platform::WebViewNavigationType) {
    // An address that is not a redirect loads as usual. Of the remaining results signedIn means
    // success and any other value counts as a cancel; both return false, so the redirect itself is
    // not loaded.
    const unsigned check = sessionManager_->checkUrlAndParseLoginData(url);
    if (check == QZRenrenSessionManager::notARedirect)
        return true;
    // The delegate may drop the page in its callback; this reference keeps it alive until the
    // return.
    auto self = shared_from_this();
    auto delegate = std::exchange(loginDelegate_, {}).lock();
    if (delegate) {
        if (check == QZRenrenSessionManager::signedIn)
            delegate->renrenLoginSuccess();
        else
            delegate->renrenLoginCanceled();
    }
    return false;
}

void QZRenrenWebViewController::webViewDidFinishLoad(platform::WebView& webView) {
    // A load can finish and still carry an HTTP error. It is then handled as a failure, and the
    // base class's finish handling is skipped.
    if (const auto error = webView.httpError()) {
        didFailLoadWithError(webView, *error);
        return;
    }
    QZSharingWebViewController::webViewDidFinishLoad(webView);
}

void QZRenrenWebViewController::didFailLoadWithError(platform::WebView& webView, const platform::Error& error) {
    QZSharingWebViewController::didFailLoadWithError(webView, error);
    // The base class hears of a cancelled load too, but the page's content is left as it is
    // instead of being replaced by the error text.
    if (error.code == platform::UrlError::Cancelled)
        return;
    webView.loadHTMLString(platform::format("<center>\n<h2>%@</h2>\n<p>%@</p>\n</center>", platform::Value(localized("Error")),
                                            platform::Value(localized("Sorry, the page cannot be loaded."))),
                           "http://localhost/");
}
