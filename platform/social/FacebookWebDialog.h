#pragma once

// FacebookWebDialog: a web dialog of our social-network client library ("apprequests"), shown as
// a full-screen page over the key window's top screen, loading "facebook.www" + "/dialog/" + method
// with the app id, the token it was given (held in memory for this dialog only, never written over
// the session's cache), the redirect address and the caller's parameters. It ends once: the
// redirect to "fbconnect://success?..." completes it with that address (never fetched), unless the
// address carries an "error_code" (the user cancelled), which does not complete it; Cancel does
// not complete it either; a page that cannot load fails it. The dialog keeps itself alive while it
// is shown; the delegate is not retained. Main thread only.

#include "platform/core/Error.h"
#include "platform/core/Value.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/views/WebView.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

class FacebookWebDialog;

class FacebookWebDialogDelegate {
public:
    virtual ~FacebookWebDialogDelegate() = default;
    virtual void dialogCompleteWithUrl(FacebookWebDialog& dialog, const std::string& url) = 0;
    virtual void dialogDidNotCompleteWithUrl(FacebookWebDialog& dialog, const std::string& url) = 0;
    virtual void dialogDidFailWithError(FacebookWebDialog& dialog, const Error& error) = 0;
};

class FacebookWebDialog final : public ViewController, public WebViewDelegate {
public:
    static constexpr const char* kRedirectAddress = "fbconnect://success";

    static std::shared_ptr<FacebookWebDialog> create(std::string appId, std::string accessToken,
                                                     std::optional<Date> expirationDate);
    std::string className() const override { return "FacebookWebDialog"; }

    // Presents the dialog over `presenter` (else the key window's top screen) and loads it.
    void show(const std::string& method, const Dictionary& parameters, std::weak_ptr<FacebookWebDialogDelegate> delegate,
              std::shared_ptr<ViewController> presenter = nullptr);
    void cancel();

    const std::string& accessToken() const { return token_; }
    const std::shared_ptr<WebView>& webView() const { return webView_; }
    bool isFinished() const { return finished_; }

    void loadView() override;
    std::optional<bool> shouldStartLoadWithRequest(WebView& webView, const std::string& url,
                                                   WebViewNavigationType type) override;
    void didFailLoadWithError(WebView& webView, const Error& error) override;

private:
    enum class End { completed, notCompleted, failed };
    void finish(End end, const std::string& url, const Error& error);

    std::string appId_;
    std::string token_;
    std::optional<Date> expiration_;
    std::shared_ptr<WebView> webView_;
    std::weak_ptr<FacebookWebDialogDelegate> delegate_;
    std::shared_ptr<Object> keepAlive_;
    bool finished_ = false;
};

} // namespace platform
