#pragma once

// QZHTMLAppsGridViewController: the cross-promotion grid drawn from the grid's web page
// ("gridHtmlUrl"), in place of the native grid screen whenever the grid gives that page. It is the
// HTML news screen without telemetry or close tracking: the dimming overlay shows until the first
// load, then the page fades in; the close button shows at once; "iOSinit()" is evaluated once, when
// the page is ready, before or after the screen appeared. A first load that fails goes to the
// delegate's appGridDidFailToLoad (or, without a delegate, to the alert "Sorry, the page cannot be
// loaded."), and the screen closes 0.01 s after it is visible. Taps held back in child mode go to
// appGridDidPreventLinkOpenWithUrl; closing tells appGridDidClose.
//
// Made by its presenter and loading at once; main thread only. The delegate is not retained.

#include "marketing/news/QZHTMLNewsViewController.h"

#include <memory>

class QZAppsGridViewControllerDelegate;

namespace platform {
class AlertView;
}

class QZHTMLAppsGridViewController : public QZHTMLNewsViewController {
public:
    static constexpr double kFadeInDuration = 1.0;
    static constexpr double kFirstLoadAlpha = 0.5;
    static constexpr double kCloseDelay = 0.01;

    // initWithDelegate: an item whose full page is the grid's page; loads at once.
    static std::shared_ptr<QZHTMLAppsGridViewController> create(std::weak_ptr<QZAppsGridViewControllerDelegate> delegate);
    // The grid gives a page.
    static bool canShowHTMLGrid();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool isWebViewCenteredInLandscape() const override { return false; }
    void showCloseButton() override;
    void callJSInit() override;
    void closeView() override;
    void didCloseDialogForHTMLNewsView() override;
    void newsHTMLViewDidFinishLoading() override;
    void didPreventLinkOpenWithUrl(const std::string& url) override;
    void didFailLoadWithError(platform::WebView& webView, const platform::Error& error) override;
    void didFailToLoadHTMLGrid();

    bool isClosingView() const { return isClosingView_; }
    bool isViewVisible() const { return isViewVisible_; }
    std::shared_ptr<QZAppsGridViewControllerDelegate> delegate() const { return delegate_.lock(); }

    std::string className() const override { return "QZHTMLAppsGridViewController"; }

protected:
    bool clearsReadyFlagOnViewLoad() const override { return false; }

private:
    std::weak_ptr<QZAppsGridViewControllerDelegate> delegate_;
    bool isClosingView_ = false;
    bool isViewVisible_ = false;
    std::shared_ptr<platform::AlertView> failureAlert_;

    void closeSoon();
};
