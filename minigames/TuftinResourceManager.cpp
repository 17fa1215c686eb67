/*
 * Keeps one downloaded picture in step with the URL in the mini-game status. A check compares the
 * wanted URL with the last one fetched, then downloads, deletes or does nothing. The done and
 * failed notices come back to this object; a done one stores the URL and queues another check. The
 * status is saved whenever the stored URL changes, so the next run can compare.
 */
#include "minigames/TuftinResourceManager.h"

#include "minigames/MinigamesGlobals.h"
#include "minigames/MinigameStatus.h"
#include "minigames/toilet/ResumableDownload.h"
#include "shell/foundation/QZUtils.h"

#include "platform/core/Format.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"

std::shared_ptr<TuftinResourceManager> TuftinResourceManager::sharedInstance() {
    auto& shared = MinigamesGlobals::shared().resourceManager;
    if (!shared)
        shared = std::make_shared<TuftinResourceManager>();
    return shared;
}

void TuftinResourceManager::startDownloading() {
    platform::RunLoop::main().performAfterDelay(
        shared_from_this(), 0.01, [this] { startDownloadingProcess(); }, "startDownloadProcess");
}

void TuftinResourceManager::startDownloadingProcess() {
    // Counted before the guards, so checks that find a download running or no status are included.
    ++downloadProcessCount_;
    if (downloadInProgress_)
        return;
    auto current = MinigameStatus::current();
    if (!current)
        return;
    const auto& url = current->toiletPaperUrl();
    if (url) {
        // The started flag is not cleared when a download ends, so a URL that changes later in the
        // run waits for the next one.
        if (didStartDownloadingToiletPaper_ || current->toiletPaperLastUrl() == url)
            return;
        // Also clears the stored URL; if the fetch fails, the next run sees a mismatch and tries
        // again.
        deleteToiletPaper();
        auto self = shared_from_this();
        std::weak_ptr<Object> weak = self;
        auto& center = platform::NotificationCenter::defaultCenter();
        center.addObserver(weak, ResumableDownload::kDoneNotification, self,
                           [this](const platform::Notification&) { downloadDone(); });
        center.addObserver(weak, ResumableDownload::kFailedNotification, self,
                           [this](const platform::Notification&) { downloadFailed(); });
        didStartDownloadingToiletPaper_ = true;
        downloadInProgress_ = true;
        const bool tablet = platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
        // The size goes into the name: a URL ending in paper is fetched as paper.512.jpg on a
        // tablet and paper.256.jpg elsewhere.
        ResumableDownload::create(getToiletPaperPath(), self)
            ->startDownloading(platform::format("%@.%d.jpg", *url, tablet ? 512 : 256));
    } else if (current->toiletPaperLastUrl()) {
        deleteToiletPaper();
    }
}

std::string TuftinResourceManager::getToiletPaperPath() {
    const auto folder = QZUtils::documentsPath(kFolderName);
    if (!platform::FileSystem::isDirectory(folder)) {
        platform::FileSystem::createDirectories(folder);
        QZUtils::addSkipBackupAttributeToItemAtPath(folder);
    }
    return folder + "/" + kFileName;
}

std::optional<std::string> TuftinResourceManager::getToiletPaperPathOrNil() {
    auto path = getToiletPaperPath();
    if (!platform::FileSystem::exists(path))
        return std::nullopt;
    return path;
}

void TuftinResourceManager::deleteToiletPaper() {
    const auto path = getToiletPaperPath();
    platform::FileSystem::removeItem(path);
    // The partial download lives under its own path, so both have to go.
    platform::FileSystem::removeItem(ResumableDownload::partPathFor(path));
    if (auto current = MinigameStatus::current()) {
        current->setToiletPaperLastUrl(std::nullopt);
        current->writeStatus();
    }
}

void TuftinResourceManager::stopObserving() {
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(*this, ResumableDownload::kDoneNotification);
    center.removeObserver(*this, ResumableDownload::kFailedNotification);
}

void TuftinResourceManager::downloadDone() {
    if (auto current = MinigameStatus::current()) {
        current->setToiletPaperLastUrl(current->toiletPaperUrl());
        current->writeStatus();
    }
    stopObserving();
    downloadInProgress_ = false;
    // With didStartDownloadingToiletPaper_ still set, the queued check starts no second download.
    startDownloading();
}

void TuftinResourceManager::downloadFailed() {
    stopObserving();
    downloadInProgress_ = false;
}
