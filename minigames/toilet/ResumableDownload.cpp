/*
 * Downloads a URL into a ".part" file on a thread of its own and renames it to the target once the
 * byte count matches the announced length. startDownloading, on the main thread, registers the
 * object and starts the thread; download() opens the part and runs that thread's loop, where the
 * connection's callbacks arrive. endTransfer() sets ended_, closes the file and stops the loop,
 * and later callbacks check ended_. Results are posted to the main thread, which alone sends the
 * notifications, renames the part and joins the thread. An existing part is continued with a Range
 * request.
 */
#include "minigames/toilet/ResumableDownload.h"

#include "shell/foundation/QZUtils.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/foundation/threads/BackgroundActivity.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/net/UrlError.h"
#include "platform/ui/app/Application.h"

#include <filesystem>
#include <map>

namespace {

// Main thread only. Leaked on purpose: a download still running at exit is never joined.
std::map<const ResumableDownload*, std::shared_ptr<ResumableDownload>>& registry() {
    static auto* downloads = new std::map<const ResumableDownload*, std::shared_ptr<ResumableDownload>>();
    return *downloads;
}

} // namespace

struct ResumableDownload::Private {};

std::shared_ptr<ResumableDownload> ResumableDownload::create(std::string path,
                                                             std::shared_ptr<platform::Object> item) {
    return std::make_shared<ResumableDownload>(Private{}, std::move(path), std::move(item));
}

std::string ResumableDownload::partPathFor(const std::string& path) {
    return path + ".part";
}

ResumableDownload::ResumableDownload(const Private&, std::string path, std::shared_ptr<platform::Object> item)
    : path_(std::move(path)), partPath_(partPathFor(path_)), item_(std::move(item)),
      cachesPath_(QZUtils::cachesPath()) {}

ResumableDownload::~ResumableDownload() {
    // Destroying a joinable std::thread would terminate the program, and a join could wait on the
    // very thread that drops the last reference.
    if (thread_.joinable())
        thread_.detach();
}

std::size_t ResumableDownload::runningCount() {
    return registry().size();
}

void ResumableDownload::startDownloading(const std::string& url) {
    auto self = std::static_pointer_cast<ResumableDownload>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    // Sent on every call, even when a transfer is already running and nothing new is started.
    center.post(kStartNotification, item_);
    if (thread_.joinable())
        return; // one transfer per object
    // This strong reference keeps the object alive without the caller, until threadEnded() erases
    // it.
    registry()[this] = self;
    std::weak_ptr<Object> weak = self;
    cancelObserver_ = center.addObserver(weak, kCancelNotification, item_, [this](const platform::Notification&) {
        cancelDownload();
    });
    terminateObserver_ = center.addObserver(weak, platform::kApplicationWillTerminateNotification, nullptr,
                                            [this](const platform::Notification&) { applicationWillTerminate(); });
    // Taken before the thread exists, so there is no gap in which the work goes uncounted. The
    // thread lets go of it only after posting threadEnded().
    auto starting = std::make_shared<platform::BackgroundActivity::Token>(platform::BackgroundActivity::begin());
    // The thread counts as background work for its whole life, so a manual-clock driver waits
    // for its last notice.
    thread_ = std::thread([self, url, starting]() mutable {
        self->download(url);
        platform::RunLoop::main().post([self] { self->threadEnded(); });
        starting.reset();
    });
}

// --- download thread ---

void ResumableDownload::download(const std::string& url) {
    auto& loop = platform::RunLoop::current();
    {
        // applicationWillTerminate() reads loop_ from the main thread, hence the lock.
        std::lock_guard lock(loopMutex_);
        loop_ = loop.shared_from_this();
    }
    // Must be asked before the file is opened, since opening creates it and a fresh download would
    // then look like a resumed one.
    const bool existed = platform::FileSystem::exists(partPath_);
    if (!existed) {
        const auto folder = std::filesystem::path(partPath_).parent_path().string();
        if (!folder.empty() && !platform::FileSystem::isDirectory(folder))
            platform::FileSystem::createDirectories(folder);
    }
    platform::Error error;
    if (!file_.openForAppending(partPath_, &error)) {
        platform::Log::info(platform::format("Download: cannot create %@: %@", platform::Value(partPath_), platform::Value(error.localizedDescription())));
        fail(kCannotCreateFile);
        return;
    }

    platform::UrlRequest request(url);
    request.cachePolicy = 1; // ignore locally cached data
    request.maximumBodyLength = kMaximumLength;
    if (existed) {
        // The part's size is both the starting count and the offset to ask for: 4096 bytes on disk
        // give "bytes=4096-".
        receivedData_ += static_cast<std::int64_t>(platform::FileSystem::fileSize(partPath_).value_or(0));
        request.setValue(platform::format("bytes=%lld-", static_cast<long long>(receivedData_)), "Range");
    }
    auto self = std::static_pointer_cast<ResumableDownload>(shared_from_this());
    urlCon_ = platform::UrlConnection::createOn(loop, request, std::weak_ptr<UrlConnectionDelegate>(self));
    if (!urlCon_) {
        file_.close();
        auto failure = platform::Error::make("NSURLErrorDomain", -1000, "bad URL " + url);
        // Posted directly instead of through fail(): with a domain other than kErrorDomain,
        // downloadFailed() leaves the part on disk.
        platform::RunLoop::main().post([self, failure] { self->downloadFailed(failure); });
        return;
    }
    // If the transfer has already ended, no later endTransfer() would come to stop the loop.
    if (!transferEnded())
        loop.run();
    urlCon_.reset();
    if (file_.isOpen())
        file_.close();
}

bool ResumableDownload::transferEnded() const {
    return ended_;
}

// The first failure wins; once ended_ is set, further calls do nothing, so the main thread hears
// of one outcome. It may run before the connection exists, as when the part cannot be opened.
void ResumableDownload::fail(std::int64_t code) {
    if (ended_)
        return;
    auto self = std::static_pointer_cast<ResumableDownload>(shared_from_this());
    auto error = platform::Error::make(kErrorDomain, code);
    if (urlCon_)
        urlCon_->cancel();
    endTransfer();
    platform::RunLoop::main().post([self, error] { self->downloadFailed(error); });
}

// Must run on the download thread, because RunLoop::current() has to be the loop that download()
// is running. Callers post the outcome after it, so the file is closed before the main thread
// renames or removes it.
void ResumableDownload::endTransfer() {
    ended_ = true;
    if (file_.isOpen())
        file_.close();
    platform::RunLoop::current().stop();
}

void ResumableDownload::connectionDidReceiveResponse(platform::UrlConnection&, const platform::HttpResponse& response) {
    expectedContentLength_ = response.expectedContentLength();
    const int status = response.statusCode;
    if (status == 200 || status == 206) {
        const auto free = platform::FileSystem::freeSpace(cachesPath_);
        // Compared before the part's size is added, since only the bytes still to come need room.
        // As long double, a negative length stays negative and does not turn into a huge number.
        if (free && static_cast<long double>(*free) < static_cast<long double>(expectedContentLength_)) {
            fail(kNoFreeSpace);
            return;
        }
        if (status == 200 && receivedData_ > 0) {
            // The server ignored the range: start over.
            file_.close();
            platform::FileSystem::removeItem(partPath_);
            if (!file_.open(partPath_)) {
                fail(kCannotCreateFile);
                return;
            }
            receivedData_ = 0;
        } else if (status == 206) {
            // A 206 answer announces only the remainder: with 600 bytes on disk and 400 announced,
            // the total becomes 1000, which connectionDidFinishLoading compares with
            // receivedData_.
            expectedContentLength_ += receivedData_;
        }
        // Comes after the addition, so the limit covers the whole file and not just this answer.
        if (expectedContentLength_ > kMaximumLength) {
            fail(kSizeMismatch);
            return;
        }
    } else if (status == 416) {
        // The server cannot serve the requested range, so the part is useless; with it gone, the
        // next attempt sends no Range and starts from the first byte.
        file_.close();
        platform::FileSystem::removeItem(partPath_);
        fail(kSizeMismatch);
    } else {
        fail(kBadStatus);
    }
}

void ResumableDownload::connectionDidReceiveData(platform::UrlConnection&, const platform::Data& data) {
    if (ended_)
        return;
    // A cancel only sets this flag as far as this thread is concerned, so the transfer stops when
    // the next data arrives.
    if (cancelAndLock_) {
        fail(kCancelled);
        return;
    }
    receivedData_ += static_cast<std::int64_t>(data.size());
    // Without an announced length only the limit stops an answer that never ends.
    if (receivedData_ > kMaximumLength) {
        fail(kSizeMismatch);
        return;
    }
    // Keeps the division below from meeting zero or a negative length.
    if (expectedContentLength_ <= 0)
        expectedContentLength_ = 1;
    // Resumed bytes count too: 600 on disk plus a first block of 100, out of 1000, reports 0.7.
    const double progress = static_cast<double>(receivedData_) / static_cast<double>(expectedContentLength_);
    auto self = std::static_pointer_cast<ResumableDownload>(shared_from_this());
    platform::RunLoop::main().post([self, progress] { self->updateProgress(progress); });
    // A failed write is reported as lack of space, the one code of our own for which
    // downloadFailed() keeps the part.
    if (!file_.write(data.data(), data.size()))
        fail(kNoFreeSpace);
}

void ResumableDownload::connectionDidFailWithError(platform::UrlConnection&, const platform::Error& error) {
    if (ended_)
        return;
    // The transport's own limit: an over-long answer, whose part must not stay.
    if (error.domain == platform::UrlError::kDomain &&
        error.code == platform::UrlError::DataLengthExceedsMaximum) {
        fail(kSizeMismatch);
        return;
    }
    // Other transport errors keep their own domain, so downloadFailed() leaves the part for a
    // later resume.
    endTransfer();
    auto self = std::static_pointer_cast<ResumableDownload>(shared_from_this());
    platform::RunLoop::main().post([self, error] { self->downloadFailed(error); });
}

void ResumableDownload::connectionDidFinishLoading(platform::UrlConnection&) {
    if (ended_)
        return;
    // The count includes the resumed bytes. A connection that closes early or delivers too much
    // ends here, and the part is removed by downloadFailed().
    if (receivedData_ != expectedContentLength_) {
        fail(kSizeMismatch);
        return;
    }
    endTransfer();
    auto self = std::static_pointer_cast<ResumableDownload>(shared_from_this());
    platform::RunLoop::main().post([self] { self->didFinishDownloading(); });
}

// --- main thread ---

void ResumableDownload::removePart() const {
    platform::FileSystem::removeItem(partPath_);
}

// Data may arrive in many small blocks; a notice goes out only when progress has grown by at least
// kProgressStep since the last one. After a cancel, updates still queued are dropped.
void ResumableDownload::updateProgress(double progress) {
    if (cancelAndLock_ || progress < lastProgress_ + kProgressStep)
        return;
    lastProgress_ = progress;
    platform::Dictionary info;
    info.set("progress", platform::Value(progress));
    platform::NotificationCenter::defaultCenter().post(kProgressNotification, item_, std::move(info));
}

// Decides what becomes of the part. A cancelled download loses it without a notice. Of the
// kErrorDomain codes, kNoFreeSpace keeps it and adds a text for the user, while the others remove
// it. Errors from other domains keep it, and their notice carries no "error" entry.
void ResumableDownload::downloadFailed(const platform::Error& error) {
    platform::Log::info(platform::format("Download of %@ failed: %@ %lld", platform::Value(path_),
                                         platform::Value(error.domain), static_cast<long long>(error.code)));
    if (cancelAndLock_) {
        removePart();
        return;
    }
    platform::Dictionary info;
    if (error.domain == kErrorDomain) {
        switch (error.code) {
        case kNoFreeSpace: {
            // Looked up twice, as the text may itself be a key of the table.
            const auto& bundle = platform::Bundle::main();
            info.set("error", platform::Value(bundle.localizedString(bundle.localizedString(kNoFreeSpaceText))));
            break;
        }
        case kCancelled:
            removePart();
            return;
        default:
            removePart();
            break;
        }
    }
    platform::NotificationCenter::defaultCenter().post(kFailedNotification, item_, std::move(info));
}

void ResumableDownload::didFinishDownloading() {
    // A cancel can still arrive between the last byte and this call; the complete part is then
    // discarded and the target stays untouched.
    if (cancelAndLock_) {
        removePart();
        return;
    }
    // Renamed over whatever the target held, in one step.
    std::error_code error;
    std::filesystem::rename(partPath_, path_, error);
    if (error) {
        platform::Log::info(platform::format("Download: cannot move %@ into place: %@", platform::Value(partPath_),
                                             platform::Value(error.message())));
        // Takes the default branch there, so the part is removed and a failure notice is sent.
        downloadFailed(platform::Error::make(kErrorDomain, kCannotCreateFile));
        return;
    }
    platform::NotificationCenter::defaultCenter().post(kDoneNotification, item_);
}

// Ends the transfer without reporting an outcome: the part is closed and stays on disk, so a later
// run can continue it. Without a live loop, because the thread has not stored one yet or it is
// already gone, there is nothing to stop.
void ResumableDownload::applicationWillTerminate() {
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(*this);
    std::shared_ptr<Object> loop;
    {
        std::lock_guard lock(loopMutex_);
        loop = loop_.lock();
    }
    if (!loop)
        return;
    auto self = std::static_pointer_cast<ResumableDownload>(shared_from_this());
    // The connection and the file are used on the download thread, so the shutdown is handed to
    // its loop instead of being done here.
    static_cast<platform::RunLoop&>(*loop).post([self] {
        if (self->ended_)
            return;
        if (self->urlCon_)
            self->urlCon_->cancel();
        self->endTransfer();
    });
}

// The last step of a download, posted by the thread just before it finishes, so the join waits
// only briefly. Erasing the registry entry may drop the last outside reference; self keeps the
// object alive until the method returns.
void ResumableDownload::threadEnded() {
    auto self = std::static_pointer_cast<ResumableDownload>(shared_from_this());
    if (thread_.joinable())
        thread_.join();
    platform::NotificationCenter::defaultCenter().removeObserver(*this);
    registry().erase(this);
}
