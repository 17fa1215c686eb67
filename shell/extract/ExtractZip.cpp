/*
 * Unpacks one archive into a folder away from the caller's thread and reports start, progress and
 * outcome as notifications about one item. startExtracting hands the work to the shared executor,
 * where either the 7z or the zip path runs. Both post their outcome to the main run loop, and
 * there the archive file is removed or kept and the closing notice goes out. The cancel flag links
 * the two sides: the cancel notice sets it, the zip loop polls it between entries, and the closing
 * handlers read it to stay silent.
 */
#include "shell/extract/ExtractZip.h"

#include "shell/extract/ArchiveEntryName.h"
#include "shell/extract/LZMAExtractor.h"
#include "shell/extract/ZipEntryCopy.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/threads/Executor.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/FileWriter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/ZipArchive.h"

#include <filesystem>
#include <vector>

using platform::FileSystem;
using platform::NamedException;
using platform::NotificationCenter;
using platform::RunLoop;
using platform::ZipArchive;

using shell::zip::goToNextZipEntry;
using shell::zip::kFileReadException;
using shell::zip::kFileWriteException;
using shell::zip::kZipException;

// Failures of the zip reader, and of reading an entry, end the work as "other": the archive is
// damaged and is removed. Failures of the output are "no free space", and the archive is kept.
[[noreturn]] static void raise(const char* name, const std::string& reason) {
    shell::zip::raiseNamed(name, reason);
}

ExtractZip::ExtractZip(std::string zipPath, std::string destPath, std::shared_ptr<platform::Object> item)
    : item_(std::move(item)), inPath_(std::move(zipPath)), outPath_(std::move(destPath)) {}

// The object has to be owned by a shared_ptr, because startExtracting takes weak and shared
// handles to it.
std::shared_ptr<ExtractZip> ExtractZip::create(std::string zipPath, std::string destPath,
                                               std::shared_ptr<platform::Object> item) {
    return std::shared_ptr<ExtractZip>(
        new ExtractZip(std::move(zipPath), std::move(destPath), std::move(item)));
}

// The cancel observer added by startExtracting stays registered until here; it holds only a weak
// handle, so it does not keep the object alive.
ExtractZip::~ExtractZip() {
    NotificationCenter::defaultCenter().removeObserver(*this);
}

void ExtractZip::startExtracting() {
    NotificationCenter::defaultCenter().post(kNotificationStart, item_);
    // Observed before the work starts, so that no cancel falls between the two.
    NotificationCenter::defaultCenter().addObserver(
        weak_from_this(), kCancelNotification, item_,
        [weak = weakAs<ExtractZip>()](const platform::Notification& n) {
            if (auto self = weak.lock())
                self->cancelExtract(n);
        });
    // The thread retains its object until the result has been delivered.
    platform::Executor::shared().execute([self = sharedAs<ExtractZip>(), in = inPath_, out = outPath_] {
        self->extractFileInBackground(in, out);
    });
}

void ExtractZip::extractFileInBackground(const std::string& inPath, const std::string& outPath) {
    if (use7Zip_)
        extract7z(inPath, outPath);
    else
        extractZip(inPath, outPath);
}

// Runs on the executor's thread and blocks it until the extractor returns. The extractor's own
// progress notices are caught here and passed on as this object's, for its item.
void ExtractZip::extract7z(const std::string& inPath, const std::string& outPath) {
    auto& center = NotificationCenter::defaultCenter();
    const auto token = center.addObserver(weak_from_this(), LZMAExtractor::kNotificationProgress, nullptr,
                                          [weak = weakAs<ExtractZip>()](const platform::Notification& n) {
                                              if (auto self = weak.lock())
                                                  self->sevenZipExtractProgress(n);
                                          });
    // The extractor gets the address of the flag, not its value, so a cancel that arrives during
    // the call can still reach it.
    const int result = LZMAExtractor::extract7zArchive(inPath, outPath, &cancelAndLock_);
    // The progress notices are queued on the main loop ahead of this result, so the observer is
    // removed there, after they were delivered.
    RunLoop::main().post([self = sharedAs<ExtractZip>(), token, result, outPath] {
        NotificationCenter::defaultCenter().removeObserver(token);
        // An output failure becomes "no free space", which keeps the archive; any other error
        // becomes "other", which removes it.
        if (result == LZMAExtractor::kErrorNone)
            self->doneExtracting(outPath);
        else
            self->extractingFailedWithError(platform::Error::make(
                kErrorDomain, result == LZMAExtractor::kErrorOutputFile ? kErrorNoFreeSpace : kErrorOther));
    });
}

// No exception leaves this method: each one is logged and turned into an error code, and 0 means
// success. The outcome is only posted from here, since the handlers belong on the main loop.
void ExtractZip::extractZip(const std::string& inPath, const std::string& outPath) {
    auto self = sharedAs<ExtractZip>();
    int failure = 0;
    try {
        extractZipEntries(inPath, outPath);
    } catch (const NamedException& e) {
        platform::Log::warning(platform::format("cannot extract %s: %s", inPath, e.what()));
        failure = e.name() == kFileWriteException ? kErrorNoFreeSpace : kErrorOther;
    } catch (const std::exception& e) {
        platform::Log::warning(platform::format("cannot extract %s: %s", inPath, e.what()));
        // An exception without a name does not show that the archive is damaged, so it takes the
        // code that keeps the file.
        failure = kErrorNoFreeSpace;
    }
    if (failure)
        RunLoop::main().post([self, failure] {
            self->extractingFailedWithError(platform::Error::make(kErrorDomain, failure));
        });
    else
        RunLoop::main().post([self, outPath] { self->doneExtracting(outPath); });
}

// Returns normally when all entries are written, when the archive is empty and when the work was
// cancelled; doneExtracting tells the last case apart by the flag. Every other end is an exception
// for extractZip to sort. Files written before a cancel or a failure are not removed here.
void ExtractZip::extractZipEntries(const std::string& inPath, const std::string& outPath) {
    auto zip = ZipArchive::open(inPath);
    if (!zip)
        raise(kZipException, "cannot open the archive");
    const auto names = zip->entryNames();
    if (!names)
        raise(kZipException, "cannot list the entries");
    const std::size_t count = names->size();
    if (count == 0)
        return;
    if (!zip->goToFirstEntry())
        raise(kZipException, "cannot go to the first entry");
    auto self = sharedAs<ExtractZip>();
    // One buffer and one budget serve the whole archive, so both are made outside the loop.
    std::vector<std::uint8_t> piece(kPieceSize);
    shell::zip::ZipBudget budget;
    bool more = true;
    for (std::size_t i = 0; i < count && more; ++i) {
        if (cancelAndLock_)
            break;
        const auto name = zip->currentEntryName();
        if (!name)
            raise(kZipException, "cannot read an entry name");
        // Folder entries are passed over, as copyZipEntry makes the folders a file needs. An empty
        // folder in the archive is therefore not created.
        if (name->ends_with('/')) {
            more = goToNextZipEntry(*zip);
            continue;
        }
        // This must come before the copy, which replaces whatever is at the path. "../x" would
        // land outside the target, and "." would name the target folder itself.
        if (!isContainedEntryName(*name) || isTargetFolderName(*name))
            raise(kZipException, "entry name leads out of the target folder: " + *name);
        shell::zip::copyZipEntry(*zip, outPath + "/" + *name, piece, kFileReadException, budget);
        // The index of the entry just written is used, so four files report 0, 0.25, 0.5 and 0.75.
        // The value 1 is never reached; the done notice marks the end.
        const float progress = static_cast<float>(i) / static_cast<float>(count);
        RunLoop::main().post([self, progress] { self->updateProgress(progress); });
        more = goToNextZipEntry(*zip);
    }
}

// Only raises the flag. The entry being copied by the zip path is finished first, and the loop
// stops before the next one.
void ExtractZip::cancelExtract(const platform::Notification&) {
    cancelAndLock_ = true;
}

// Both formats report through here on the main loop, so lastProgress_ needs no lock.
void ExtractZip::updateProgress(float progress) {
    // Steps are measured from the last value sent, so small ones add up: after 0.10, a value of
    // 0.12 is held back and 0.16 goes out. Values still queued when a cancel arrives are dropped.
    if (cancelAndLock_ || progress - lastProgress_ < 0.05)
        return;
    lastProgress_ = progress;
    NotificationCenter::defaultCenter().post(kNotificationProgress, item_, {{"progress", progress}});
}

void ExtractZip::sevenZipExtractProgress(const platform::Notification& notification) {
    updateProgress(static_cast<float>(notification.userInfo.get(LZMAExtractor::kProgressKey).asDouble()));
}

void ExtractZip::extractingFailedWithError(const platform::Error& error) {
    // A cancel outranks the error: the archive goes even when space ran out, and no failure notice
    // is posted.
    if (cancelAndLock_) {
        FileSystem::removeItem(inPath_);
        return;
    }
    platform::Dictionary userInfo;
    // Lack of space says nothing against the archive, so the file stays for another attempt, and
    // only this case fills the notice's userInfo.
    if (error.code == kErrorNoFreeSpace) {
        userInfo.set("error", platform::Bundle::main().localizedString("No free space left on device."));
        userInfo.set("stopExtracting", "true");
    } else {
        FileSystem::removeItem(inPath_);
    }
    NotificationCenter::defaultCenter().post(kNotificationFailed, item_, std::move(userInfo));
}

// A cancelled zip extraction ends here too: its archive is removed like a finished one, but no
// done notice follows.
void ExtractZip::doneExtracting(const std::string&) {
    FileSystem::removeItem(inPath_);
    if (!cancelAndLock_)
        NotificationCenter::defaultCenter().post(kNotificationDone, item_);
}
