#pragma once

// TuftinResourceManager: keeps the toilet-paper picture the character status names downloaded in
// Documents/"toiletPaper"/"toiletPaper.jpg": fetched when the status's URL differs from the one
// on disk, deleted when the status names none. At most one download is started per run; a failed
// one is tried again only by the next run, which first deletes what it left.
//
// Main thread only. One shared instance per run, kept in MinigamesGlobals; the status is the
// application delegate's.
//
//   TuftinResourceManager::sharedInstance()->startDownloading();
//   if (auto path = TuftinResourceManager::getToiletPaperPathOrNil()) ... show it

#include "platform/core/Object.h"

#include <memory>
#include <optional>
#include <string>

class TuftinResourceManager : public platform::Object {
public:
    static constexpr const char* kFolderName = "toiletPaper";
    static constexpr const char* kFileName = "toiletPaper.jpg";

    std::string className() const override { return "TuftinResourceManager"; }

    // Made on first use; kept in MinigamesGlobals.
    static std::shared_ptr<TuftinResourceManager> sharedInstance();

    // Runs the check 0.01 s later on the main run loop.
    void startDownloading();
    // The check: starts, skips or deletes as the status's URLs ask.
    void startDownloadingProcess();
    // Checks run so far.
    int downloadProcessCount() const { return downloadProcessCount_; }

    bool downloadInProgress() const { return downloadInProgress_; }
    bool didStartDownloadingToiletPaper() const { return didStartDownloadingToiletPaper_; }

    // The picture's path; its folder is made (and kept out of backups) when missing.
    static std::string getToiletPaperPath();
    // That path while a complete picture is there, else nothing.
    static std::optional<std::string> getToiletPaperPathOrNil();
    // Removes the picture and any partial download, forgets its URL and saves the status.
    void deleteToiletPaper();

    // Observers of the download's notices.
    void downloadDone();
    void downloadFailed();

private:
    void stopObserving();

    int downloadProcessCount_ = 0;
    bool downloadInProgress_ = false;
    bool didStartDownloadingToiletPaper_ = false;
};
