/*
 * Shows a dialog page in a web view and tells its delegate how it ended. show() builds the
 * address, presents the controller and starts the load; after that the web view's callbacks or the
 * cancel button decide the end. Each way of ending goes through finish(), which acts on the first
 * and ignores the rest. finish() also gives up the reference the dialog has held to itself since
 * show(), and its flag is never reset, so a dialog serves for one showing.
 */
#include "platform/social/FacebookWebDialog.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/data/Url.h"
#include "platform/net/ServiceEndpoints.h"
#include "platform/net/UrlError.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/BarButtonItem.h"
#include "platform/ui/views/NavigationBar.h"
#include "platform/ui/views/NavigationItem.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

constexpr double kBarHeight = 44;

std::shared_ptr<ViewController> topScreen() {
    auto window = Application::shared().keyWindow();
    auto top = window ? window->rootViewController() : nullptr;
    // Follows the chain to the controller that presents nothing yet, since that is the one free to
    // present the dialog. The result is null without a key window or a root controller.
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

} // namespace

std::shared_ptr<FacebookWebDialog> FacebookWebDialog::create(std::string appId, std::string accessToken,
                                                             std::optional<Date> expirationDate) {
    auto dialog = std::make_shared<FacebookWebDialog>();
    dialog->appId_ = std::move(appId);
    dialog->token_ = std::move(accessToken);
    dialog->expiration_ = expirationDate;
    return dialog;
}

void FacebookWebDialog::loadView() {
    ViewController::loadView();
    const Rect bounds = view()->bounds();
    auto item = std::make_shared<NavigationItem>();
    // The button sits in a view the dialog owns, so a strong capture would be a cycle and the
    // dialog would never be freed.
    item->setRightBarButtonItem(BarButtonItem::createSystem(BarButtonSystemItem::cancel, [weak = weakAs<FacebookWebDialog>()] {
        if (auto self = weak.lock())
            self->cancel();
    }));
    auto bar = NavigationBar::create(Rect::make(0, 0, bounds.size.width, kBarHeight));
    bar->show(item, "Facebook", "", {});
    view()->addSubview(bar);
    // The page gets what the bar leaves: in bounds 480 high it starts at 44 and is 436 high.
    webView_ = WebView::create(Rect::make(0, kBarHeight, bounds.size.width, bounds.size.height - kBarHeight));
    webView_->setDelegate(std::dynamic_pointer_cast<WebViewDelegate>(shared_from_this()));
    view()->addSubview(webView_);
}

void FacebookWebDialog::show(const std::string& method, const Dictionary& parameters,
                             std::weak_ptr<FacebookWebDialogDelegate> delegate, std::shared_ptr<ViewController> presenter) {
    delegate_ = std::move(delegate);
    keepAlive_ = shared_from_this();
    const auto base = ServiceEndpoints::address("facebook.www", "/dialog/" + method);
    if (!base) {
        // Posted so that show() returns before the delegate hears of the failure; the capture
        // keeps the dialog alive until then.
        RunLoop::main().post([self = sharedAs<FacebookWebDialog>()] {
            self->finish(End::failed, "", ServiceEndpoints::offlineError("facebook.www"));
        });
        return;
    }
    std::string url = *base + "?app_id=" + Url::percentEncode(appId_) + "&access_token=" + Url::percentEncode(token_) +
                      "&redirect_uri=" + Url::percentEncode(kRedirectAddress) + "&display=touch";
    for (const auto& [key, value] : parameters)
        url += "&" + Url::percentEncode(key) + "=" + Url::percentEncode(value.asString());
    if (!presenter)
        presenter = topScreen();
    if (presenter)
        presenter->presentViewController(sharedAs<FacebookWebDialog>(), true);
    view(); // made here when there was no screen to show it over (or the screen refused): it still loads
    // webView_ is made in loadView, so the view has to exist before this line.
    webView_->loadRequest(url);
}

void FacebookWebDialog::cancel() {
    // No page redirected here, so an address of the same form is put together, and the delegate
    // can read the Cancel button like a cancellation made in the page.
    finish(End::notCompleted, std::string(kRedirectAddress) + "?error_code=4201", {});
}

std::optional<bool> FacebookWebDialog::shouldStartLoadWithRequest(WebView&, const std::string& url, WebViewNavigationType) {
    if (!url.starts_with(kRedirectAddress))
        return true;
    const auto parsed = Url::parse(url);
    const std::string query = parsed && parsed->query() ? *parsed->query() : "";
    // The name counts only at the start of the query or after "&": "request=5&error_code=1" is a
    // cancellation, "my_error_code=1" is not. An address without a query counts as completed.
    const bool cancelled = query.starts_with("error_code=") || query.find("&error_code=") != std::string::npos;
    finish(cancelled ? End::notCompleted : End::completed, url, {});
    return false;
}

void FacebookWebDialog::didFailLoadWithError(WebView&, const Error& error) {
    // A refused redirect (ours) ends the load as cancelled: the dialog already ended.
    if (finished_ && error.code == UrlError::Cancelled)
        return;
    // A load that fails before the dialog has ended is reported as a failure, even when its code
    // is Cancelled.
    finish(End::failed, "", error);
}

void FacebookWebDialog::finish(End end, const std::string& url, const Error& error) {
    if (finished_)
        return;
    // Set before the steps below, because stopping the load can come back through
    // didFailLoadWithError, which relies on this flag to ignore it.
    finished_ = true;
    // Holds the dialog until the method returns; the dismissal could otherwise free it before the
    // delegate is given *this.
    auto self = std::move(keepAlive_);
    if (webView_)
        webView_->stopLoading();
    // An offline dialog, or one with no screen to show it over, was never presented and has
    // nothing to dismiss.
    if (presentingViewController())
        dismissViewControllerAnimated(true);
    // The delegate may be gone by now; the dialog has then closed already and the outcome is
    // dropped.
    auto delegate = delegate_.lock();
    if (!delegate)
        return;
    if (end == End::completed)
        delegate->dialogCompleteWithUrl(*this, url);
    else if (end == End::notCompleted)
        delegate->dialogDidNotCompleteWithUrl(*this, url);
    else
        delegate->dialogDidFailWithError(*this, error);
}

} // namespace platform
