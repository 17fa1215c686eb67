/*
 * Unpacks 7z archives by handing a request to the shared driver, then puts the result in its final
 * place. A whole-archive call picks the working folder, makes sure it opens, announces the start,
 * runs the driver on the calling thread and, when a separate temporary folder was used, moves that
 * folder over the final one. Driver results become this class's own error codes, and notices are
 * queued on the main run loop, so listeners run apart from the extraction.
 */
#include "shell/extract/LZMAExtractor.h"

#include "shell/detail/SevenZipDriver.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"

#include <dirent.h>
#include <filesystem>
#include <system_error>

using platform::FileSystem;

namespace {

bool canOpenFolder(const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return false;
    ::closedir(dir);
    return true;
}

// Gives two spellings of one folder the same form, so that samePath() can compare them.
// weakly_canonical accepts a path whose last parts do not exist yet, which is usual for a target
// folder; if it fails, the path is only made absolute and tidied as text.
std::filesystem::path normalPath(const std::string& path) {
    std::error_code ec;
    auto normal = std::filesystem::weakly_canonical(path, ec);
    if (ec)
        normal = std::filesystem::absolute(path, ec).lexically_normal();
    return normal.has_filename() ? normal : normal.parent_path(); // "a/b/" is "a/b"
}

bool samePath(const std::string& a, const std::string& b) {
    return normalPath(a) == normalPath(b);
}

} // namespace

int LZMAExtractor::extract7zArchive(const std::string& archive, const std::string& tmpDirPath,
                                    const std::string& finalDirPath, const std::atomic<bool>* shouldCancel) {
    // Extracting "through" the final folder itself would remove what was just extracted on the move.
    const bool viaTemporary = !tmpDirPath.empty() && !samePath(tmpDirPath, finalDirPath);
    const std::string& folder = viaTemporary ? tmpDirPath : finalDirPath;
    if (!FileSystem::exists(folder))
        FileSystem::createDirectories(folder);
    // The result of createDirectories is not looked at; opening the folder covers that failure,
    // and also a plain file standing at the path.
    if (!canOpenFolder(folder))
        return kErrorFolder;
    postNotification({kNotificationStart, nullptr, {}});
    SevenZipDriverRequest request;
    request.archivePath = archive;
    request.targetFolder = folder;
    request.cancel = shouldCancel;
    // A driver failure or a cancel returns here without a Done or Failed notice from this method,
    // so callers must go by the returned code.
    if (const int result = runSevenZipDriver(request); result != SevenZipResult::kOk)
        return getQZError(result);
    if (viaTemporary && !moveFile(folder, finalDirPath)) {
        postNotification({kNotificationFailed, nullptr, {}});
        return kErrorFolder;
    }
    postNotification({kNotificationDone, nullptr, {}});
    return kErrorNone;
}

int LZMAExtractor::extract7zArchive(const std::string& archive, const std::string& tmpDirPath,
                                    const std::string& finalDirPath) {
    return extract7zArchive(archive, tmpDirPath, finalDirPath, nullptr);
}

int LZMAExtractor::extract7zArchive(const std::string& archive, const std::string& finalDirPath,
                                    const std::atomic<bool>* shouldCancel) {
    return extract7zArchive(archive, std::string(), finalDirPath, shouldCancel);
}

bool LZMAExtractor::extractArchiveEntry(const std::string& archive, const std::string& archiveEntry,
                                        const std::string& outPath) {
    if (archiveEntry.empty() || outPath.empty())
        return false;
    SevenZipDriverRequest request;
    request.archivePath = archive;
    request.entryName = archiveEntry;
    request.entryPath = outPath;
    std::size_t written = 0;
    // The driver's success alone is not enough: a count still at zero also gives false.
    return runSevenZipDriver(request, &written) == SevenZipResult::kOk && written > 0;
}

int LZMAExtractor::getQZError(int driverResult) {
    if (driverResult == SevenZipResult::kOk)
        return kErrorNone;
    return driverResult == SevenZipResult::kOutputFile ? kErrorOutputFile : kErrorOther;
}

bool LZMAExtractor::moveFile(const std::string& path, const std::string& toPath) {
    // This check must come before the removal below, or a missing source would cost the caller the
    // existing destination.
    if (!FileSystem::exists(path))
        return false;
    if (FileSystem::exists(toPath))
        FileSystem::removeItem(toPath);
    const std::string parent = std::filesystem::path(toPath).parent_path().string();
    if (!parent.empty() && !FileSystem::exists(parent))
        FileSystem::createDirectories(parent);
    return FileSystem::moveItem(path, toPath);
}

// The notification is moved into the queued closure, which owns it after this call has returned.
void LZMAExtractor::postNotification(platform::Notification notification) {
    platform::RunLoop::main().post(
        [n = std::move(notification)] { platform::NotificationCenter::defaultCenter().post(n); });
}
