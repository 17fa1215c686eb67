#pragma once

// QZYouTubeWebViewController: the YouTube sign-in page. It loads the login page and checks every
// address before it loads: the redirect address carries the outcome (a code, the user's no, or an
// error) and is never fetched. One result per sign-in: after it the delegate is let go. A load
// that fails (other than one the view cancelled itself, -999) is an error, so a host that is down
// ends the sign-in instead of leaving an empty page; Cancel cancels. The delegate is held while
// the sign-in runs. Main thread only.

#include "sharing/services/QZSharingWebViewController.h"
#include "sharing/services/youtube/QZYouTubeSessionManager.h"

#include "platform/core/Error.h"

#include <memory>

class QZYouTubeLoginDelegate {
public:
    virtual ~QZYouTubeLoginDelegate() = default;
    virtual void youTubeLoginCanceled() = 0;
    virtual void youTubeLoginSuccess(const std::string& authorizationCode) = 0;
    virtual void youTubeLoginError(const platform::Error& error) = 0;
};

class QZYouTubeWebViewController : public QZSharingWebViewController {
public:
    static std::shared_ptr<QZYouTubeWebViewController> initWithSessionManager(
        std::shared_ptr<QZYouTubeSessionManager> sessionManager);
    std::string className() const override { return "QZYouTubeWebViewController"; }

    void startLoginWithDelegate(std::shared_ptr<QZYouTubeLoginDelegate> delegate);
    void onClosePress() override;
    void viewWillAppear(bool animated) override;
    std::optional<bool> shouldStartLoadWithRequest(platform::WebView& webView, const std::string& url,
                                                   platform::WebViewNavigationType type) override;
    void didFailLoadWithError(platform::WebView& webView, const platform::Error& error) override;

    const std::shared_ptr<QZYouTubeSessionManager>& sessionManager() const { return sessionManager_; }
    const std::shared_ptr<QZYouTubeLoginDelegate>& loginDelegate() const { return loginDelegate_; }

private:
    std::shared_ptr<QZYouTubeSessionManager> sessionManager_;
    std::shared_ptr<QZYouTubeLoginDelegate> loginDelegate_;
};
