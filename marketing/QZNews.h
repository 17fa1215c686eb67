#pragma once

// QZNews: the marketing library's news object. So far only its debug switch, which the
// application never turns on; tests may.

#include "platform/core/Object.h"

#include <memory>
#include <string>

class QZNews : public platform::Object {
public:
    // Made on first use (a plain news object when the application installed none).
    static std::shared_ptr<QZNews> sharedNews();
    static void setSharedNews(std::shared_ptr<QZNews> news);

    // Marks the cached news (Documents/"<language>.news.plist") as old, so the next check fetches
    // news again.
    static void invalidateLastCheckDate();
    static std::string newsFilePath();

    bool debugMode() const { return debugMode_; }
    void setDebugMode(bool debug) { debugMode_ = debug; }

    std::string className() const override { return "QZNews"; }

private:
    bool debugMode_ = false;
};
