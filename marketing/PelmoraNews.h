#pragma once

// PelmoraNews: the application's news object, installed as the marketing library's shared news.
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

    std::string className() const override { return "PelmoraNews"; }
};
