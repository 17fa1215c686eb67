/*
 * Unpacks an archive on a worker and settles the outcome on the main thread. Entries go into the
 * work folder when one is set and are moved to the output folder only after a complete run, so a
 * broken archive leaves no partial output there. The worker posts either doneExtracting or
 * extractingFailedWithError; the first ending to set isDone_ wins and later ones return at once.
 * Paths, item and completion have no lock, so set them before startExtracting.
 */
#include "marketing/QZExtractZip.h"

#include "shell/extract/ArchiveEntryName.h"
#include "shell/foundation/QZUtils.h"
#include "shell/extract/ZipEntryCopy.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/foundation/threads/Executor.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/FileWriter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/ZipArchive.h"
#include "platform/ui/app/Application.h"

#include <filesystem>
#include <vector>

using platform::FileSystem;
using platform::NamedException;
using platform::NotificationCenter;
using platform::RunLoop;
using platform::ZipArchive;

using shell::zip::copyZipEntry;
using shell::zip::goToNextZipEntry;
using shell::zip::kFileWriteException;
using shell::zip::kZipException;
using shell::zip::raiseNamed;

QZExtractZip::QZExtractZip(std::string inPath, std::string outPath, Completion completion,
                           std::shared_ptr<platform::Object> item)
    : inPath_(std::move(inPath)), outPath_(std::move(outPath)), onExtractionDone_(std::move(completion)),
      item_(std::move(item)) {}

std::shared_ptr<QZExtractZip> QZExtractZip::create(std::string inPath, std::string outPath, Completion completion,
                                                   std::shared_ptr<platform::Object> item) {
    // The constructor is private, so std::make_shared cannot reach it.
    return std::shared_ptr<QZExtractZip>(
        new QZExtractZip(std::move(inPath), std::move(outPath), std::move(completion), std::move(item)));
}

QZExtractZip::~QZExtractZip() {
    // Covers an object released while still registered.
    NotificationCenter::defaultCenter().removeObserver(*this);
}

std::optional<std::string> QZExtractZip::tmpPath() const {
    // Returns a copy made under the lock, since the worker may clear the path while the main
    // thread reads it.
    std::lock_guard lock(tmpPathMutex_);
    return tmpPath_;
}

void QZExtractZip::setTmpPath(std::optional<std::string> path) {
    std::lock_guard lock(tmpPathMutex_);
    tmpPath_ = std::move(path);
}

void QZExtractZip::startExtracting() {
    auto& center = NotificationCenter::defaultCenter();
    // The observers hold the object weakly, so registration alone does not keep it alive.
    auto weak = weakAs<QZExtractZip>();
    for (const char* name :
         {platform::kApplicationDidEnterBackgroundNotification, platform::kApplicationWillTerminateNotification})
        center.addObserver(weak_from_this(), name, nullptr, [weak](const platform::Notification&) {
            if (auto self = weak.lock())
                self->appCleanup();
        });
    observing_ = true;
    // The work retains the object until it ends.
    platform::Executor::shared().execute([self = sharedAs<QZExtractZip>()] { self->extractFileInBackground(); });
}

void QZExtractZip::stopObserving() {
    if (!observing_)
        return;
    observing_ = false;
    NotificationCenter::defaultCenter().removeObserver(*this);
}

void QZExtractZip::extractFileInBackground() {
    auto self = sharedAs<QZExtractZip>();
    // Read once, so the whole run uses one folder even if the member changes. Without a work
    // folder the entries go straight to outPath_ and the move below is skipped.
    const auto work = tmpPath();
    std::string target = outPath_;
    if (work) {
        // Leftovers of an earlier, interrupted run must not be moved out with the new files.
        FileSystem::removeItem(*work);
        target = *work;
    }
    std::optional<platform::Error> failure;
    try {
        extractEntries(target);
        // extractEntries also returns normally when it stops early, so the flags are checked again
        // before a partial folder could be moved out.
        if (!isDone_ && !cancelAndLock_ && work) {
            FileSystem::createDirectories(outPath_);
            if (FileSystem::exists(*work) && !QZUtils::moveDirectoryContentOfPath(*work, outPath_))
                raiseNamed(kFileWriteException, platform::format("Cannot move temp to out path %s", outPath_));
            FileSystem::removeItem(*work);
            // The folder is gone by now; clearing the path leaves removeTmpPathFiles nothing to
            // delete.
            setTmpPath(std::nullopt);
        }
    } catch (const NamedException& e) {
        platform::Log::warning(platform::format("cannot extract %s: %s", inPath_, e.what()));
        // Only the zip exception maps to the archive code; other named exceptions count as file
        // errors.
        failure = platform::Error::make(kErrorDomain, e.name() == kZipException ? kErrorArchive : kErrorFile);
    }
    // Abandoned mid-way: the main thread removed the work folder while an entry was still being
    // written into it.
    if (isDone_ && work)
        FileSystem::removeItem(*work);
    if (failure)
        RunLoop::main().post([self, error = *failure] { self->extractingFailedWithError(error); });
    else
        RunLoop::main().post([self, out = outPath_] { self->doneExtracting(out); });
}

void QZExtractZip::extractEntries(const std::string& target) {
    auto zip = ZipArchive::open(inPath_);
    if (!zip)
        raiseNamed(kZipException, "cannot open the archive");
    const auto names = zip->entryNames();
    if (!names)
        raiseNamed(kZipException, "cannot list the entries");
    const std::size_t count = names->size();
    // An empty archive is a success, not an error.
    if (count == 0)
        return;
    if (!zip->goToFirstEntry())
        raiseNamed(kZipException, "cannot go to the first entry");
    std::vector<std::uint8_t> chunk(kChunkSize);
    // One budget serves the whole loop, so the total limit spans all entries instead of restarting
    // with each.
    shell::zip::ZipBudget budget;
    for (std::size_t i = 0; i < count; ++i) {
        // The flags are polled once per entry, so an entry already being copied is finished first.
        if (isDone_ || cancelAndLock_)
            return;
        const auto name = zip->currentEntryName();
        if (!name)
            raiseNamed(kZipException, "cannot read an entry name");
        // Folder entries are skipped, so this loop makes no folder for an empty one.
        if (!name->ends_with('/')) {
            // Names are input: one that climbs out of the target would write anywhere.
            if (!isContainedEntryName(*name) || isTargetFolderName(*name))
                raiseNamed(kZipException, "entry name leads out of the target folder: " + *name);
            copyZipEntry(*zip, target + "/" + *name, chunk, kZipException, budget);
            // The index of the entry just copied is used, so four entries give 0, 0.25, 0.5 and
            // 0.75, and never 1; the end is told by the completion.
            updateProgress(static_cast<float>(i) / static_cast<float>(count));
        }
        if (!goToNextZipEntry(*zip))
            return;
    }
}

void QZExtractZip::updateProgress(float progress) {
    // Limits the posts to the main thread: with 100 entries nothing is posted before index 5,
    // where 5 / 100 reaches the 0.05 step.
    if (cancelAndLock_ || isDone_ || progress - lastProgress_.load() < kProgressStep)
        return;
    lastProgress_ = progress;
    RunLoop::main().post([weak = weakAs<QZExtractZip>(), progress] {
        if (auto self = weak.lock())
            self->notifyProgressUpdate(progress);
    });
}

void QZExtractZip::notifyProgressUpdate(float progress) {
    // A report still queued when the extraction ended is stale.
    if (!item_ || isDone_ || cancelAndLock_)
        return;
    // The item is the notification's sender, so listeners can tell extractions apart; the value's
    // key is the notification name itself.
    NotificationCenter::defaultCenter().post(kProgressNotification, item_,
                                             {{kProgressNotification, static_cast<double>(progress)}});
}

// A cancelled run also arrives here, because extractEntries stops without raising: the archive is
// removed and callCompletion stays silent. After an app exit isDone_ is already set, so the
// archive survives.
void QZExtractZip::doneExtracting(const std::string&) {
    if (isDone_)
        return;
    isDone_ = true;
    stopObserving();
    FileSystem::removeItem(inPath_);
    callCompletion(std::nullopt);
}

void QZExtractZip::extractingFailedWithError(const platform::Error& error) {
    if (isDone_)
        return;
    isDone_ = true;
    stopObserving();
    removeTmpPathFiles();
    // The archive is kept only for an app exit without an owner's cancel; if both happened, the
    // cancel decides and it is removed.
    if (!cancelledByAppExit_ || cancelAndLock_)
        FileSystem::removeItem(inPath_);
    callCompletion(error);
}

void QZExtractZip::callCompletion(const std::optional<platform::Error>& error) {
    // The owner's cancel calls nothing.
    if (cancelAndLock_)
        return;
    // The completion may drop the owner's last reference, so the object holds itself until the
    // call returns.
    auto self = sharedAs<QZExtractZip>();
    // Moved out before the call, so it cannot run twice and its captures are released when this
    // method ends.
    auto completion = std::move(onExtractionDone_);
    onExtractionDone_ = nullptr;
    if (completion)
        completion(error);
}

void QZExtractZip::removeTmpPathFiles() {
    if (const auto work = tmpPath())
        FileSystem::removeItem(*work);
}

void QZExtractZip::appCleanup() {
    stopObserving();
    // Must be set before the failure is reported, because extractingFailedWithError reads it to
    // decide whether the archive stays.
    cancelledByAppExit_ = true;
    extractingFailedWithError(platform::Error::make(kSuspendedDomain, kSuspendedCode));
}
