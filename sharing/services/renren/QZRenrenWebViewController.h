#pragma once

// QZRenrenWebViewController: the Renren sign-in page. It loads the login page and watches every
// address the page goes to: the success address stores the session and tells the delegate, the
// refusal address and the Cancel button tell it the user said no; either way the delegate is
// cleared and the address is never fetched. A page that fails to load shows an error page in
// place (the delegate hears nothing; the user closes the page). Main thread only.

#include "sharing/QZRenrenSessionManager.h"
#include "sharing/services/QZSharingWebViewController.h"

#include <memory>

class QZRenrenLoginDelegate {
public:
    virtual ~QZRenrenLoginDelegate() = default;
    virtual void renrenLoginCanceled() = 0;
    virtual void renrenLoginSuccess() = 0;
};

class QZRenrenWebViewController : public QZSharingWebViewController {
public:
    static std::shared_ptr<QZRenrenWebViewController> initWithSessionManager(
        std::shared_ptr<QZRenrenSessionManager> sessionManager);
    std::string className() const override { return "QZRenrenWebViewController"; }

    void startLoginWithDelegate(std::weak_ptr<QZRenrenLoginDelegate> delegate);
    void onClosePress() override;
    void viewWillAppear(bool animated) override;
    std::optional<bool> shouldStartLoadWithRequest(platform::WebView& webView, const std::string& url,
                                                   platform::WebViewNavigationType type) override;
    // The sign-in server's own error page (a 5xx or 404 answer) counts as a page that cannot be loaded.
    void webViewDidFinishLoad(platform::WebView& webView) override;
    void didFailLoadWithError(platform::WebView& webView, const platform::Error& error) override;

    const std::shared_ptr<QZRenrenSessionManager>& sessionManager() const { return sessionManager_; }

private:
    std::shared_ptr<QZRenrenSessionManager> sessionManager_;
    std::weak_ptr<QZRenrenLoginDelegate> loginDelegate_;
};
