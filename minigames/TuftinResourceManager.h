#pragma once

// TuftinResourceManager: the downloader of the toilet-paper picture the status names. Until the
// download is built, starting it records one download process 0.01 s later on the main loop.

#include "platform/core/Object.h"

#include <memory>
#include <string>

class TuftinResourceManager : public platform::Object {
public:
    std::string className() const override { return "TuftinResourceManager"; }

    // Made on first use; kept in MinigamesGlobals.
    static std::shared_ptr<TuftinResourceManager> sharedInstance();

    // Starts the download process 0.01 s later on the main run loop.
    void startDownloading();
    int downloadProcessCount() const { return downloadProcessCount_; }

private:
    int downloadProcessCount_ = 0;
};
