/*
 * Chooses an item's page, the full-screen one before the dialog one, and reports the load to the
 * shared news object.
 */
#include "marketing/QZHTMLNewsViewController.h"

#include "marketing/QZNews.h"
#include "marketing/QZNewsItem.h"

#include "platform/foundation/RunLoop.h"

std::shared_ptr<QZHTMLNewsViewController> QZHTMLNewsViewController::create(std::shared_ptr<QZNewsItem> item) {
    auto screen = std::make_shared<QZHTMLNewsViewController>();
    screen->newsItem_ = std::move(item);
    return screen;
}

void QZHTMLNewsViewController::loadWebViewNews() {
    if (!newsItem_)
        return;
    isFullPage_ = newsItem_->newsHTMLUrlFullPage().has_value();
    // With neither page the method ends without a report.
    if (!isFullPage_ && !newsItem_->newsHTMLUrl())
        return;
    isReadyToDisplay_ = false;
    auto weak = weakAs<QZHTMLNewsViewController>();
    // Posted so the caller finishes first; a screen released meanwhile reports nothing.
    platform::RunLoop::main().post([weak] {
        if (auto self = weak.lock())
            QZNews::sharedNews()->newsHTMLViewDidFinishLoading(self);
    });
}
