#pragma once

// ResumableDownload: one HTTP download of one URL into one file, on a thread of its own with its
// own run loop. A part left by an earlier try is resumed with a "Range" request. The bytes go to
// "<path>.part" beside the target, which is renamed over the target only once the transfer is
// complete, so a reader of the target never sees a partial file.
//
// Notices, posted on the main thread on the default centre with the item as object: start (when
// asked to start), progress (user info "progress", 0..1, only after a rise of 0.05 or more), done,
// and failed (user info per error code below; empty for the connection's own failures). A cancel
// removes the part and posts nothing further.
//
// Ownership: once started the download keeps itself in a registry until its thread has ended
// and its last notice is out, so the starter may drop it at once. The cancel flag is atomic;
// everything else is touched by the download thread only, or by the main thread only.
//
//   auto download = ResumableDownload::create(path, item);
//   download->startDownloading("http://host/paper.256.jpg");

#include "platform/core/Error.h"
#include "platform/core/Object.h"
#include "platform/foundation/files/FileWriter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/UrlConnection.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class ResumableDownload final : public platform::Object, public platform::UrlConnectionDelegate {
public:
    static constexpr const char* kErrorDomain = "com.pelmora.resumabledownload";
    enum ErrorCode {
        kNoFreeSpace = 1,      // free space below the length, or a write failed; the part is kept
        kSizeMismatch = 2,     // 416, a total that differs from the announced one, or over kMaximumLength
        kCannotCreateFile = 3, // the part could not be created
        kCancelled = 4,        // data arrived after a cancel; no notice
        kBadStatus = 5,        // any status but 200, 206 and 416
    };
    static constexpr const char* kStartNotification = "resumableDownloadNotificationStart";
    static constexpr const char* kProgressNotification = "resumableDownloadNotificationProgress";
    static constexpr const char* kDoneNotification = "resumableDownloadNotificationDone";
    static constexpr const char* kFailedNotification = "resumableDownloadNotificationFailed";
    static constexpr const char* kCancelNotification = "qzcanceldownloadorextract";
    static constexpr const char* kNoFreeSpaceText = "No free space left on device.";
    static constexpr double kProgressStep = 0.05;
    // The whole file may not be longer. The picture downloaded is a JPEG of 256 or 512 pixels,
    // tens of kilobytes; an announced length above this, or an answer without a length that
    // runs past it, fails with kSizeMismatch (the part removed), so no server can fill the disk.
    static constexpr std::int64_t kMaximumLength = 8LL * 1024 * 1024;

    // Main thread.
    static std::shared_ptr<ResumableDownload> create(std::string path, std::shared_ptr<platform::Object> item);
    // The file the bytes go to until the transfer is done.
    static std::string partPathFor(const std::string& path);

    std::string className() const override { return "ResumableDownload"; }
    ~ResumableDownload() override;

    // Main thread: posts the start notice and runs the transfer on a new thread.
    void startDownloading(const std::string& url);
    // Any thread.
    void cancelDownload() { cancelAndLock_ = true; }
    bool isCancelled() const { return cancelAndLock_; }

    const std::string& path() const { return path_; }
    const std::shared_ptr<platform::Object>& item() const { return item_; }

    // Downloads started whose thread or last notice is still outstanding.
    static std::size_t runningCount();

    // UrlConnectionDelegate, on the download thread.
    void connectionDidReceiveResponse(platform::UrlConnection& connection,
                                      const platform::HttpResponse& response) override;
    void connectionDidReceiveData(platform::UrlConnection& connection, const platform::Data& data) override;
    void connectionDidFailWithError(platform::UrlConnection& connection, const platform::Error& error) override;
    void connectionDidFinishLoading(platform::UrlConnection& connection) override;

    struct Private;
    ResumableDownload(const Private&, std::string path, std::shared_ptr<platform::Object> item);

private:
    // Download thread.
    void download(const std::string& url);
    void fail(std::int64_t code);
    void endTransfer();
    bool transferEnded() const;

    // Main thread.
    void updateProgress(double progress);
    void downloadFailed(const platform::Error& error);
    void didFinishDownloading();
    void threadEnded();
    void applicationWillTerminate();
    void removePart() const;

    const std::string path_;
    const std::string partPath_;
    const std::shared_ptr<platform::Object> item_;
    std::atomic<bool> cancelAndLock_{false};
    std::thread thread_;
    std::string cachesPath_; // whose file system's free space is checked

    // The download thread's loop once it runs, for the main thread's will-terminate step.
    mutable std::mutex loopMutex_;
    std::weak_ptr<platform::Object> loop_;

    // Download thread only.
    platform::FileWriter file_;
    std::shared_ptr<platform::UrlConnection> urlCon_;
    std::int64_t receivedData_ = 0;
    std::int64_t expectedContentLength_ = 0;
    bool ended_ = false;

    // Main thread only.
    double lastProgress_ = 0;
    platform::NotificationCenter::Token cancelObserver_ = 0;
    platform::NotificationCenter::Token terminateObserver_ = 0;
};
