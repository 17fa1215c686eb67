#pragma once

// ExtractZip: extracts a downloaded add-on archive, zip or 7z, on a background thread, and tells
// how it went through notifications on the default centre whose object is the item:
//   "zipArchiveNotificationStart"    posted by startExtracting() on the calling thread;
//   "zipArchiveNotificationProgress" userInfo "progress", in steps of at least 0.05;
//   "zipArchiveNotificationDone"     the archive was extracted (and removed);
//   "zipArchiveNotificationFailed"   no free space: userInfo "error" (a localized text) and
//                                    "stopExtracting" "true", and the archive is kept for a
//                                    retry; any other failure: empty userInfo, archive removed.
// A cancelled extraction ("qzcanceldownloadorextract" with the item as object) removes the
// archive and posts nothing more. File entries whose names are absolute, climb out with "..", or
// name the target folder itself fail the extraction as "other" before anything is written for them;
// so does a zip that unpacks to more than its budget (shell::detail::ZipBudget, counted while
// copying) or a 7z entry over LZMAExtractor's limits.
//
// The background thread retains the object until its result has been delivered; every callback
// below except extractFileInBackground() runs on the main run loop.

#include "platform/core/Error.h"
#include "platform/core/Object.h"
#include "platform/foundation/Notification.h"

#include <atomic>
#include <memory>
#include <string>

class ExtractZip : public platform::Object {
public:
    static constexpr const char* kNotificationStart = "zipArchiveNotificationStart";
    static constexpr const char* kNotificationProgress = "zipArchiveNotificationProgress";
    static constexpr const char* kNotificationDone = "zipArchiveNotificationDone";
    static constexpr const char* kNotificationFailed = "zipArchiveNotificationFailed";
    static constexpr const char* kCancelNotification = "qzcanceldownloadorextract";
    static constexpr const char* kErrorDomain = "com.pelmora.extract";
    static constexpr int kErrorNoFreeSpace = 1;
    static constexpr int kErrorOther = 2;
    static constexpr std::size_t kPieceSize = 16384; // bytes read from a zip entry at a time

    // initWithZIPPath:withDestPath:withItem:
    static std::shared_ptr<ExtractZip> create(std::string zipPath, std::string destPath,
                                              std::shared_ptr<platform::Object> item);
    ~ExtractZip() override;

    // Set before starting: the archive is 7z instead of zip.
    void setUse7Zip(bool use7Zip) { use7Zip_ = use7Zip; }
    bool use7Zip() const { return use7Zip_; }

    // Posts Start, starts the background work (through the shared Executor) and observes the
    // cancel notice for the item.
    void startExtracting();
    // The background work for [inPath, outPath]; its results are posted to the main run loop.
    void extractFileInBackground(const std::string& inPath, const std::string& outPath);

    void cancelExtract(const platform::Notification& notification);
    // Ignored when cancelled or less than 0.05 above the last value posted.
    void updateProgress(float progress);
    void sevenZipExtractProgress(const platform::Notification& notification);
    void extractingFailedWithError(const platform::Error& error);
    void doneExtracting(const std::string& outPath);

    const std::shared_ptr<platform::Object>& item() const { return item_; }
    const std::string& inPath() const { return inPath_; }
    const std::string& outPath() const { return outPath_; }
    bool cancelAndLock() const { return cancelAndLock_.load(); }
    float lastProgress() const { return lastProgress_; }

private:
    ExtractZip(std::string zipPath, std::string destPath, std::shared_ptr<platform::Object> item);

    void extract7z(const std::string& inPath, const std::string& outPath);
    void extractZip(const std::string& inPath, const std::string& outPath);
    void extractZipEntries(const std::string& inPath, const std::string& outPath);

    std::shared_ptr<platform::Object> item_;
    std::string inPath_;
    std::string outPath_;
    std::atomic<bool> cancelAndLock_{false}; // set on the main thread, read between entries
    float lastProgress_ = 0;                 // main thread only
    bool use7Zip_ = false;
};
