#pragma once

// PelmoraNews: the application's news object, installed as the marketing library's shared news.
// News are not loaded yet: it never has news waiting, and showing pending news shows nothing.
// Main thread.

#include "marketing/QZNews.h"

#include <memory>

namespace platform {
class ViewController;
}

class PelmoraNews : public QZNews {
public:
    // The shared news object, made (and installed as QZNews's shared one) on first use.
    static std::shared_ptr<PelmoraNews> sharedNews();

    // A loaded news item waits to be shown.
    virtual bool hasPendingNewsToShow() const { return false; }
    // Shows the loaded news over the parent; without one there is nothing to show.
    virtual void showPendingNews(const std::shared_ptr<platform::ViewController>& parent) { (void)parent; }

    std::string className() const override { return "PelmoraNews"; }
};
