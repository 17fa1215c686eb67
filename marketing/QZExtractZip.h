#pragma once

// QZExtractZip: extracts one zip archive into a folder on a background thread (the shared
// Executor) and reports the end once, on the main thread, through the completion: nothing on
// success, an error on failure, no call at all after the owner's cancel.
//
//   auto zip = QZExtractZip::create(archive, folder, [](const std::optional<platform::Error>& e) { ... });
//   zip->setTmpPath(work); zip->startExtracting();
//
// Errors: domain "com.pelmora.extract" code 2 for the zip reader's archive errors (open, list,
// open an entry, move to the next), for entry names that would lead out of the target folder
// and for an archive that unpacks to more than its budget (shell::detail::ZipBudget: 16 MiB an
// entry, 64 MiB in all, counted while copying, the partial entry removed);
// code 1 for file errors (delete, create, write, the final move) and for failed or damaged reads
// of an entry (a checksum mismatch included, so corrupted bytes never pass as a success);
// domain "App suspended." code 77000 when the application enters the background or terminates,
// which keeps the archive for a later try. Every other end removes the archive.
//
// The background work holds a strong reference until it ends, so an owner may drop the object
// early. The flags are atomic: set on the main thread, read between entries on the worker.

#include "platform/core/Error.h"
#include "platform/core/Object.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class QZExtractZip : public platform::Object {
public:
    using Completion = std::function<void(const std::optional<platform::Error>&)>;

    static constexpr const char* kErrorDomain = "com.pelmora.extract";
    static constexpr int kErrorFile = 1;
    static constexpr int kErrorArchive = 2;
    static constexpr const char* kSuspendedDomain = "App suspended.";
    static constexpr int kSuspendedCode = 77000;
    static constexpr const char* kProgressNotification = "qzextractzipprogress";
    static constexpr std::size_t kChunkSize = 16384;
    static constexpr float kProgressStep = 0.05f;

    // initWithZIPPath:withDestPath:withCompletition:[withItem:]
    static std::shared_ptr<QZExtractZip> create(std::string inPath, std::string outPath, Completion completion,
                                                std::shared_ptr<platform::Object> item = nullptr);
    ~QZExtractZip() override;

    // Observes the background and terminate notices, then starts the background work.
    void startExtracting();
    float getProgress() const { return lastProgress_.load(); }

    bool isDone() const { return isDone_.load(); }
    bool cancelAndLock() const { return cancelAndLock_.load(); }
    // The owner's cancel: the work stops at the next entry, the archive is removed, nothing is called.
    void setCancelAndLock(bool cancel) { cancelAndLock_ = cancel; }
    bool cancelledByAppExit() const { return cancelledByAppExit_.load(); }
    void setCancelledByAppExit(bool cancelled) { cancelledByAppExit_ = cancelled; }

    std::optional<std::string> tmpPath() const;
    void setTmpPath(std::optional<std::string> path);
    const std::shared_ptr<platform::Object>& item() const { return item_; }
    void setItem(std::shared_ptr<platform::Object> item) { item_ = std::move(item); }
    const std::string& inPath() const { return inPath_; }
    void setInPath(std::string path) { inPath_ = std::move(path); }
    const std::string& outPath() const { return outPath_; }
    void setOutPath(std::string path) { outPath_ = std::move(path); }
    const Completion& onExtractionDone() const { return onExtractionDone_; }
    void setOnExtractionDone(Completion completion) { onExtractionDone_ = std::move(completion); }

    std::string className() const override { return "QZExtractZip"; }

    // ---- steps; all but extractFileInBackground and updateProgress run on the main thread
    void extractFileInBackground();
    void updateProgress(float progress);
    void notifyProgressUpdate(float progress);
    void doneExtracting(const std::string& outPath);
    void extractingFailedWithError(const platform::Error& error);
    void removeTmpPathFiles();
    void appCleanup();

private:
    QZExtractZip(std::string inPath, std::string outPath, Completion completion,
                 std::shared_ptr<platform::Object> item);

    void extractEntries(const std::string& target);
    void callCompletion(const std::optional<platform::Error>& error);
    void stopObserving();

    std::string inPath_;
    std::string outPath_;
    Completion onExtractionDone_;
    std::shared_ptr<platform::Object> item_;
    mutable std::mutex tmpPathMutex_; // guards tmpPath_ (cleared by the worker)
    std::optional<std::string> tmpPath_;
    std::atomic<float> lastProgress_{0};
    std::atomic<bool> isDone_{false};
    std::atomic<bool> cancelAndLock_{false};
    std::atomic<bool> cancelledByAppExit_{false};
    bool observing_ = false; // main thread
};
