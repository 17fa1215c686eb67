/*
 * Presents the cross-promotion grid by giving the HTML news screen a made-up news item that
 * carries just a full-page address. The load starts in create, before the screen is presented, so
 * load callbacks and view callbacks can come in either order. The isViewVisible_ and
 * isClosingView_ flags tie the two together: after a failed first load, whichever of the failure
 * and the appearance comes second schedules the close. Results go to a weakly held delegate, which
 * may be gone by then.
 */
#include "marketing/gridui/QZHTMLAppsGridViewController.h"

#include "marketing/grid/QZAppsGrid.h"
#include "marketing/gridui/QZAppsGridViewController.h"
#include "marketing/news/QZNewsItem.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Button.h"

std::shared_ptr<QZHTMLAppsGridViewController>
QZHTMLAppsGridViewController::create(std::weak_ptr<QZAppsGridViewControllerDelegate> delegate) {
    auto item = std::make_shared<QZNewsItem>();
    item->setNewsHTMLUrlFullPage(QZAppsGrid::sharedAppsGrid()->htmlAppsGridUrl());
    auto screen = std::make_shared<QZHTMLAppsGridViewController>();
    screen->setUpWithNewsItem(std::move(item));
    screen->delegate_ = std::move(delegate);
    // webViewDidFinishLoad calls callJSInit only while this flag is set, so it goes up before the
    // load starts.
    screen->setIsPageReload(true);
    screen->loadWebViewNews();
    return screen;
}

bool QZHTMLAppsGridViewController::canShowHTMLGrid() {
    return QZAppsGrid::sharedAppsGrid()->canShowHTMLGrid();
}

void QZHTMLAppsGridViewController::viewDidLoad() {
    QZHTMLNewsViewController::viewDidLoad();
    // The page may have finished loading before the view was made; an activity view added then
    // would have no load left to remove it.
    if (!didFirstLoad())
        addActivityView();
    if (htmlWebView())
        htmlWebView()->setAlpha(1);
    if (btnClose())
        view()->bringSubviewToFront(btnClose());
}

void QZHTMLAppsGridViewController::viewDidAppear(bool animated) {
    isViewVisible_ = true;
    QZHTMLNewsViewController::viewDidAppear(animated);
    // A load that failed before the screen appeared could only set isClosingView_; its close is
    // scheduled here.
    if (isClosingView_)
        closeSoon();
}

void QZHTMLAppsGridViewController::viewWillDisappear(bool animated) {
    QZHTMLNewsViewController::viewWillDisappear(animated);
    isViewVisible_ = false;
}

void QZHTMLAppsGridViewController::showCloseButton() {
    if (btnClose())
        btnClose()->setHidden(false);
}

void QZHTMLAppsGridViewController::callJSInit() {
    // webViewDidFinishLoad settles the ready flag before it calls this, so a load that ended with
    // an error runs no script.
    if (isReadyToDisplay())
        QZHTMLNewsViewController::callJSInit();
}

void QZHTMLAppsGridViewController::closeView() {
    removeActivityView();
    QZHTMLNewsViewController::closeView();
}

void QZHTMLAppsGridViewController::didCloseDialogForHTMLNewsView() {
    if (auto d = delegate_.lock())
        d->appGridDidClose();
}

void QZHTMLAppsGridViewController::newsHTMLViewDidFinishLoading() {
    auto web = htmlWebView();
    removeActivityView();
    if (!web)
        return;
    web->setAlpha(kFirstLoadAlpha);
    // The block holds its own reference because the caller drops the screen's web view right after
    // this hook when the load was not ready.
    platform::View::animate(kFadeInDuration, [web] { web->setAlpha(1); });
}

void QZHTMLAppsGridViewController::didPreventLinkOpenWithUrl(const std::string& url) {
    if (auto d = delegate_.lock())
        d->appGridDidPreventLinkOpenWithUrl(url, sharedAs<QZHTMLAppsGridViewController>());
}

void QZHTMLAppsGridViewController::didFailLoadWithError(platform::WebView& webView, const platform::Error& error) {
    // Once the page has loaded, or a close is pending, a failure gets just the inherited
    // bookkeeping: no second alert and no second close.
    if (didFirstLoad() || isClosingView_) {
        QZHTMLNewsViewController::didFailLoadWithError(webView, error);
        return;
    }
    // Keeps the screen alive to the end of the method, as the delegate may let go of it when told
    // of the failure.
    auto self = sharedAs<QZHTMLAppsGridViewController>();
    QZHTMLNewsViewController::didFailLoadWithError(webView, error);
    didFailToLoadHTMLGrid();
    isClosingView_ = true;
    // Cuts off further web view callbacks while the screen waits to close.
    webView.setDelegate({});
    if (isViewVisible_)
        closeSoon();
}

void QZHTMLAppsGridViewController::didFailToLoadHTMLGrid() {
    // True from the delegate means it has dealt with the failure, so the alert is skipped.
    if (auto d = delegate_.lock(); d && d->appGridDidFailToLoad(sharedAs<QZHTMLAppsGridViewController>()))
        return;
    const auto& bundle = platform::Bundle::main();
    failureAlert_ = platform::AlertView::create("", bundle.localizedString("Sorry, the page cannot be loaded."), {},
                                                bundle.localizedString("OK"));
    failureAlert_->show();
}

void QZHTMLAppsGridViewController::closeSoon() {
    // The delayed call keeps the screen alive until it closes, as a delayed perform does.
    auto self = sharedAs<QZHTMLAppsGridViewController>();
    platform::RunLoop::main().performAfterDelay(self, kCloseDelay, [self] { self->clickCloseButton(); });
}
