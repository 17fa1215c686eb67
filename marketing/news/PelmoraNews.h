#pragma once

// PelmoraNews: the application's news manager, installed as the marketing library's shared one.
// It adds nothing to QZNews. Main thread.

#include "marketing/news/QZNews.h"

#include <memory>

class PelmoraNews : public QZNews {
public:
    // The shared news manager, made (and installed as QZNews's shared one) on first use.
    static std::shared_ptr<PelmoraNews> sharedNews();

    std::string className() const override { return "PelmoraNews"; }
};
