/*
 * Looks through a bundle folder in a fixed order and turns the first gap into a message for the
 * user. firstMissingItem() stops at the first of the folder, Info.plist, the frames and the sounds
 * that is not there, so later gaps show up only once earlier ones are filled.
 */
#include "app/LaunchBundleCheck.h"

#include "scene/animation/SoundAnimation.h"
#include "app/convert/QZAnimationExtractOperation.h"
#include "app/convert/QZSoundsConvertOperation.h"

#include "platform/foundation/files/FileSystem.h"

using platform::FileSystem;

namespace {

bool folderHoldsFileEndingIn(const std::string& folder, const std::string& suffix) {
    if (!FileSystem::isDirectory(folder))
        return false;
    for (const auto& name : FileSystem::contentsOfDirectory(folder)) {
        // A file named just like the suffix, with nothing before it, does not count.
        if (name.size() > suffix.size() && name.ends_with(suffix) && !FileSystem::isDirectory(folder + "/" + name))
            return true;
    }
    return false;
}

std::string withoutTrailingSlash(std::string path) {
    // The size test keeps "/" whole instead of trimming it to nothing.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

std::string LaunchBundleCheck::firstMissingItem(const std::string& bundlePath) {
    const std::string dir = withoutTrailingSlash(bundlePath);
    if (!FileSystem::isDirectory(dir))
        return "the folder itself";
    const std::string info = "Info.plist";
    if (!FileSystem::exists(dir + "/" + info) || FileSystem::isDirectory(dir + "/" + info))
        return info;
    // The frames come as the device's archive, which the first start extracts, or as the folder the
    // scene reads them from.
    const std::string archive = QZAnimationExtractOperation::getAnimationsFileName();
    const std::string frames = withoutTrailingSlash(SoundAnimation::getAnimationsFolder(""));
    const bool archived = FileSystem::exists(dir + "/" + archive) && !FileSystem::isDirectory(dir + "/" + archive);
    // Either form of the frames will do; when both are missing, the archive is the one named.
    if (!archived && !FileSystem::isDirectory(dir + "/" + frames))
        return archive;
    const std::string sounds = QZSoundsConvertOperation::kBundleFolder;
    // One compressed sound is enough to pass; the set is not checked for completeness.
    if (!folderHoldsFileEndingIn(dir + "/" + sounds, QZSoundsConvertOperation::kCompressedType))
        return sounds + "/*" + QZSoundsConvertOperation::kCompressedType;
    return {};
}

std::string LaunchBundleCheck::problem(const std::string& bundlePath) {
    const std::string missing = firstMissingItem(bundlePath);
    if (missing.empty())
        return {};
    // Keeps "the folder itself" out of the message, which says "does not exist" instead.
    const std::string what = FileSystem::isDirectory(bundlePath) ? "lacks " + missing : "does not exist";
    return "tuftin: bundle folder '" + bundlePath + "' " + what +
           " (make it with `cmake --build build --target tuftin_bundle`, or give one with --bundle DIR)";
}
