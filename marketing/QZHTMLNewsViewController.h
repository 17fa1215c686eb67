#pragma once

// QZHTMLNewsViewController: the screen of a news item built as a web page. The news manager makes
// it as soon as such an item is pending, lets it load in the background and presents it only
// once it is ready. Until pages are drawn here, the screen keeps its item and reports a finished
// load that is not ready, so HTML news is stored and never shown.
//
// Made and owned by the news manager; main thread only.

#include "shell/QZBaseViewController.h"

#include <memory>

class QZNewsItem;

class QZHTMLNewsViewController : public QZBaseViewController {
public:
    static std::shared_ptr<QZHTMLNewsViewController> create(std::shared_ptr<QZNewsItem> item);

    // Starts the page load; the manager hears newsHTMLViewDidFinishLoading on a later turn.
    void loadWebViewNews();

    const std::shared_ptr<QZNewsItem>& newsItem() const { return newsItem_; }
    // The page is the item's full-screen one (not its dialog one).
    bool isFullPage() const { return isFullPage_; }
    bool isReadyToDisplay() const { return isReadyToDisplay_; }
    double newsDisplayTime() const { return newsDisplayTime_; }
    void setNewsDisplayTime(double seconds) { newsDisplayTime_ = seconds; }

    std::string className() const override { return "QZHTMLNewsViewController"; }

private:
    std::shared_ptr<QZNewsItem> newsItem_;
    bool isFullPage_ = false;
    bool isReadyToDisplay_ = false;
    double newsDisplayTime_ = 0;
};
