/*
 * Unpacks the animation archive that fits the device and reports progress while it does. The
 * constructor fixes both paths, so executeTask works from stored strings and asks neither the
 * bundle nor the animation engine again. Success is decided by the extractor's result alone.
 */
#include "app/QZAnimationExtractOperation.h"

#include "shell/LZMAExtractor.h"
#include "shell/QZUtils.h"
#include "app/detail/StartupPaths.h"

#include "scene/SoundAnimation.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"

#include <utility>

namespace {

std::string bundleArchivePath() {
    const std::string name = QZAnimationExtractOperation::getAnimationsFileName();
    const auto& bundle = platform::Bundle::main();
    // When the lookup finds nothing, the path is the name directly under the bundle, so
    // archivePath_ is never empty.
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

std::string QZAnimationExtractOperation::fullResolutionFolder(const std::string& path) {
    // With a trailing slash left on, the last component would be empty and its "Low" would stay.
    // "/home/Low/DeviceLow/" gives start 10 and the name "DeviceLow", hence "/home/Low/Device". A
    // path without a slash is all name.
    const std::string folder = app::detail::withoutTrailingSlashes(path);
    const auto slash = folder.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::string name = folder.substr(start);
    for (auto at = name.find("Low"); at != std::string::npos; at = name.find("Low", at))
        name.erase(at, 3);
    return folder.substr(0, start) + name;
}

// The observer is added before the extraction starts, so early notices are not missed, and is
// removed whatever the result. It holds the task weakly because a notice runs on the main loop,
// apart from this call, and must not prolong the task's life.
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
    const int result =
        LZMAExtractor::extract7zArchive(archivePath_, QZUtils::tempPath(kTemporaryFolder), destinationPath_);
    // Only a successful extraction leaves a folder to mark.
    if (result == LZMAExtractor::kErrorNone)
        QZUtils::addSkipBackupAttributeToItemAtPath(destinationPath_);
    center.removeObserver(token);
    return result == LZMAExtractor::kErrorNone;
}
