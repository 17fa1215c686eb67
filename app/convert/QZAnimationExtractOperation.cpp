/*
 * Unpacks the bundled archive into the full-resolution folder and, when that fails, works out what
 * to tell the user. The constructor fixes both paths, executeTask runs the extractor while
 * listening to its progress notices, and failureMessageFor sorts a failure by the result code and
 * the space that freeBytesAt measures. The message stays on the task, where the convert controller
 * reads it. fullResolutionFolder also serves the low-resolution conversion, so that both tasks
 * agree on the folder between them.
 */
#include "app/convert/QZAnimationExtractOperation.h"

#include "shell/extract/LZMAExtractor.h"
#include "shell/foundation/QZUtils.h"
#include "app/detail/StartupPaths.h"

#include "scene/animation/SoundAnimation.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/ArchiveLibrary.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/files/Bundle.h"

#include <cerrno>
#include <filesystem>
#include <utility>

#include <sys/statvfs.h>

namespace {

// If the bundle does not find the archive, the path where it would lie is used, so that a failed
// extraction is still logged with a file name.
std::string bundleArchivePath() {
    const std::string name = QZAnimationExtractOperation::getAnimationsFileName();
    const auto& bundle = platform::Bundle::main();
    return bundle.pathForResource(name, "").value_or(bundle.bundlePath() + "/" + name);
}

} // namespace

QZAnimationExtractOperation::QZAnimationExtractOperation(std::string name, float jobWeight)
    : QZOperation(std::move(name), jobWeight), archivePath_(bundleArchivePath()),
      destinationPath_(getExtractDestinationPath()) {}

std::string QZAnimationExtractOperation::getAnimationsFileName() {
    const bool tablet =
        platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    return tablet ? kTabletArchiveName : kArchiveName;
}

std::string QZAnimationExtractOperation::getExtractDestinationPath() {
    return fullResolutionFolder(SoundAnimation::getAnimationsFolderFullPath());
}

// For "/home/Low/FramesLow/" the last slash goes first, start then points at "FramesLow", and the
// result is "/home/Low/Frames".
std::string QZAnimationExtractOperation::fullResolutionFolder(const std::string& path) {
    const std::string folder = app::detail::withoutTrailingSlashes(path);
    const auto slash = folder.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::string name = folder.substr(start);
    // After an erase the rest slides to the same index, so the search goes on from there:
    // "ALowLowB" becomes "ALowB", then "AB".
    for (auto at = name.find("Low"); at != std::string::npos; at = name.find("Low", at))
        name.erase(at, 3);
    return folder.substr(0, start) + name;
}

bool QZAnimationExtractOperation::executeTask() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // The extractor posts its notices to the main loop: progress reaches the task there.
    const auto token =
        center.addObserver(LZMAExtractor::kNotificationProgress, nullptr,
                           [weak = weakAs<QZOperation>()](const platform::Notification& n) {
                               auto self = weak.lock();
                               const platform::Value* progress = n.userInfo.find(LZMAExtractor::kProgressKey);
                               if (self && progress && progress->isNumber())
                                   self->updateProgress(static_cast<float>(progress->asDouble()));
                           });
    // Stopped between two entries: what was written stays in the temporary folder, which the next
    // extraction writes over.
    const int result = LZMAExtractor::extract7zArchive(archivePath_, QZUtils::tempPath(kTemporaryFolder),
                                                       destinationPath_, &cancelRequested());
    if (result == LZMAExtractor::kErrorNone)
        QZUtils::addSkipBackupAttributeToItemAtPath(destinationPath_);
    center.removeObserver(token);
    // Cancellation counts only when the extraction did not succeed: a request that comes after the
    // last entry leaves a success standing. A stopped run sets no failure message.
    if (result != LZMAExtractor::kErrorNone && isCancelled()) {
        platform::Log::info("extracting " + archivePath_ + " stopped");
        return false;
    }
    if (result != LZMAExtractor::kErrorNone) {
        const auto freeBytes = freeBytesAt(destinationPath_);
        platform::Log::error(platform::format("extracting %@ into %@ failed with code %d (%@ bytes free)",
                                              platform::Value(archivePath_), platform::Value(destinationPath_),
                                              result,
                                              platform::Value(freeBytes ? std::to_string(*freeBytes) : "unknown")));
        // A refused archive may be no archive's fault: without the library none can be read.
        const bool libraryMissing =
            result == LZMAExtractor::kErrorOther && platform::ArchiveLibrary::get() == nullptr;
        setFailureMessage(
            failureMessageFor(result, freeBytes, libraryMissing ? platform::ArchiveLibrary::kSoname : ""));
    }
    return result == LZMAExtractor::kErrorNone;
}

std::string QZAnimationExtractOperation::failureMessageFor(int result, std::optional<std::uint64_t> freeBytes,
                                                           const std::string& missingLibrary) {
    switch (result) {
    case LZMAExtractor::kErrorNone: return {};
    // The archive itself is refused: no amount of space helps.
    case LZMAExtractor::kErrorOther:
        if (!missingLibrary.empty())
            return platform::format(kMissingLibraryMessage, platform::Value(missingLibrary));
        return kDamagedArchiveMessage;
    // With 10 MiB free the answer is empty and the controller shows its out-of-space text; from 25
    // MiB up, space is not taken as the cause and the folder is blamed instead.
    default:
        if (!freeBytes || *freeBytes < kSpaceNeeded)
            return {};
        return kNotWritableMessage;
    }
}

std::optional<std::uint64_t> QZAnimationExtractOperation::freeBytesAt(const std::string& path) {
    std::filesystem::path at = path.empty() ? std::filesystem::path(".") : std::filesystem::path(path);
    // With only "/a" present, "/a/b/c" is tried, then "/a/b", then "/a", which answers.
    for (;;) {
        struct statvfs info {};
        // The cast comes before the product, so that block count times block size is computed in
        // 64 bits.
        if (::statvfs(at.c_str(), &info) == 0)
            return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
        // Only a missing path is worth a step up; another error, such as refused access, ends the
        // search.
        if (errno != ENOENT && errno != ENOTDIR)
            return std::nullopt;
        std::filesystem::path parent = at.parent_path();
        if (parent.empty())
            parent = ".";
        // The parent of "/" is "/" itself, and "." is replaced by ".", so this test ends the
        // climb.
        if (parent == at)
            return std::nullopt;
        at = std::move(parent);
    }
}
