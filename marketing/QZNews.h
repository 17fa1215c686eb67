#pragma once

// QZNews: the marketing library's news object. So far only its debug switch, which the
// application never turns on; tests may.

#include "platform/core/Object.h"

#include <memory>

class QZNews : public platform::Object {
public:
    // Made on first use (a plain news object when the application installed none).
    static std::shared_ptr<QZNews> sharedNews();
    static void setSharedNews(std::shared_ptr<QZNews> news);

    bool debugMode() const { return debugMode_; }
    void setDebugMode(bool debug) { debugMode_ = debug; }

    std::string className() const override { return "QZNews"; }

private:
    bool debugMode_ = false;
};
