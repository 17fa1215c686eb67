// SoundAnimation's class-wide operations: where frames and sounds are found, the resting image
// and the shared frame cache.

#include "scene/animation/SoundAnimation.h"

#include "scene/animation/MemImageCache.h"
#include "scene/SceneGlobals.h"
#include "scene/detail/AnimationClassState.h"
#include "shell/foundation/QZStorageUtil.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/graphics/Image.h"

#include <filesystem>

using platform::DeviceProfile;

namespace {

// Finds the animation frames and sounds on disk, loads the images and keeps the recently used ones
// in memory. The functions hold nothing themselves: they read and write one state object reached
// through SceneGlobals, so every animation shares the same bundle, retina flag and cache. Frame
// paths are built from the bundle folder, then the device folder, then the animation's name. Order
// matters on a retina phone: getAnimationsFolder raises the retina flag as a side effect, and
// images loaded before that keep the scale they were read with.
constexpr std::int64_t kTabletFrameCacheBytes = 104'857'600; // 100 MiB
constexpr std::int64_t kPhoneFrameCacheBytes = 36'700'160;   // 35 MiB
constexpr const char* kSoundsFolder = "SoundsTuftin";

AnimationClassState& classState() {
    return SceneGlobals::shared().animation();
}

// The reference points into the shared state when an override is set, so use it at once: the next
// setAnimationsBasePathOverride destroys that bundle.
const platform::Bundle& animationsBundle() {
    auto& state = classState();
    return state.bundleOverride ? *state.bundleOverride : platform::Bundle::main();
}

bool endsWith(const std::string& text, const std::string& suffix) {
    // The size test must come first, because the unsigned subtraction would wrap around for a text
    // shorter than the suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

void SoundAnimation::setAnimationsBasePathOverride(const std::string& path) {
    classState().bundleOverride = std::make_unique<platform::Bundle>(path);
}

bool SoundAnimation::isRetinaAnimationGraphics() {
    return classState().retinaAnimationGraphics;
}

void SoundAnimation::setCallWillPlayNextFrame(bool call) {
    classState().callWillPlayNextFrame = call;
}

bool SoundAnimation::callWillPlayNextFrame() {
    return classState().callWillPlayNextFrame;
}

void SoundAnimation::setDefaultAppID(const std::optional<std::string>& appId) {
    classState().defaultAppId = appId.value_or("");
}

std::string SoundAnimation::defaultAppID() {
    return classState().defaultAppId;
}

void SoundAnimation::setAnimationStartImagePath(const std::string& path) {
    auto& state = classState();
    state.startImagePath = path;
    auto image = platform::Image::fromFile(path);
    // Only an image still at scale 1 is changed; at scale 2 a bitmap 200 pixels wide measures 100
    // points. The flag is read now, so raising it later leaves this image as it is. After a failed
    // load the path stays stored and the image becomes null.
    if (image && state.retinaAnimationGraphics && image->scale() == 1)
        image = image->withScale(2);
    state.startImage = std::move(image);
}

std::optional<std::string> SoundAnimation::animationStartImagePath() {
    return classState().startImagePath;
}

std::shared_ptr<platform::Image> SoundAnimation::animationStartImage() {
    return classState().startImage;
}

// The second argument has no effect, so both overloads give the same image.
std::shared_ptr<platform::Image> SoundAnimation::loadImageFromPathRetina(const std::string& path, bool) {
    auto image = platform::Image::fromFile(path);
    if (image && classState().retinaAnimationGraphics)
        image = image->withScale(2);
    return image;
}

std::shared_ptr<platform::Image> SoundAnimation::loadImageFromPathRetina(const std::string& path) {
    return loadImageFromPathRetina(path, true);
}

std::string SoundAnimation::getAnimationsFolder(const std::string&) {
    const auto device = DeviceProfile::current();
    // The tablet test comes first, so a tablet with scale 2 gets its own folder and leaves the
    // retina flag alone. Nothing in this function lowers the flag again.
    if (device.userInterfaceIdiom() == DeviceProfile::Idiom::Pad)
        return "AnimationsTuftinIpad/";
    if (device.scale() == 2) {
        classState().retinaAnimationGraphics = true;
        return "AnimationsTuftin/";
    }
    return "AnimationsTuftinLow/";
}

std::string SoundAnimation::getAnimationsFolderName(const std::string& appId) {
    return getAnimationsFolder(appId);
}

std::string SoundAnimation::getAnimationsFolderFullPath(const std::string& appId) {
    return animationsBundle().bundlePath() + "/" + getAnimationsFolder(appId);
}

std::vector<std::string> SoundAnimation::getImagesFromFolderAndImageType(const std::string& name,
                                                                         const std::string& type,
                                                                         const std::string& appId, bool) {
    // The full path already ends in a slash, so the name is appended directly.
    const std::string folder = getAnimationsFolderFullPath(appId) + name;
    const std::string extension = "." + type;
    std::vector<std::string> paths;
    for (const auto& file : platform::FileSystem::contentsOfDirectory(folder)) {
        // The comparison is case-sensitive: type "png" takes 0007.png but passes over 0007.PNG.
        // The order is the one the directory listing returns.
        if (endsWith(file, extension))
            paths.push_back(folder + "/" + file);
    }
    return paths;
}

std::string SoundAnimation::getFolderNameForUncompressedSound() {
    return kSoundsFolder;
}

std::string SoundAnimation::getPathForUncompressedSound(const std::optional<std::string>& name) {
    const std::string folder = QZStorageUtil::storegePath(getFolderNameForUncompressedSound());
    return name ? folder + "/" + *name + ".wav" : folder;
}

std::string SoundAnimation::getSoundPath(const std::string& name) {
    return getPathForUncompressedSound(name);
}

std::string SoundAnimation::getSoundPathInDocuments(const std::string& name) {
    return platform::Sandbox::documentsPath() + "/" + name + ".wav";
}

SoundList SoundAnimation::getSoundPathsFromNames(const SoundList& names, const std::string&) {
    if (!names)
        return std::nullopt;
    std::vector<SoundEntry> paths;
    paths.reserve(names->size());
    // Null markers keep their place, so entry i of the result always belongs to name i.
    for (const auto& name : *names)
        paths.push_back(name ? SoundEntry(getSoundPath(*name)) : std::nullopt);
    return paths;
}

void SoundAnimation::clearStaticContent() {
    // Drops only the shared reference; a caller still holding the pointer from sharedFrameCache
    // keeps that cache alive.
    classState().frameCache.reset();
}

void SoundAnimation::enableImageCache(bool enable) {
    classState().frameCacheEnabled = enable;
}

std::shared_ptr<MemImageCache> SoundAnimation::sharedFrameCache() {
    return classState().frameCache;
}

std::string SoundAnimation::cacheKeyForPath(const std::string& path) {
    const std::filesystem::path file(path);
    // Folders higher up do not count, so paths that differ only there share one entry.
    return file.parent_path().filename().string() + file.filename().string();
}

std::shared_ptr<platform::Image> SoundAnimation::loadCachedImageWithPath(const std::string& path) {
    auto& state = classState();
    // Switching the cache off bypasses it without emptying it; its entries are found again once it
    // is switched back on.
    if (!state.frameCacheEnabled)
        return loadImageFromPathRetina(path);
    if (!state.frameCache) {
        // The limit is fixed when the cache is created and holds until clearStaticContent drops
        // it.
        const bool tablet = DeviceProfile::current().userInterfaceIdiom() == DeviceProfile::Idiom::Pad;
        state.frameCache = std::make_shared<MemImageCache>(tablet ? kTabletFrameCacheBytes : kPhoneFrameCacheBytes);
    }
    const std::string key = cacheKeyForPath(path);
    if (auto image = state.frameCache->getImage(key))
        return image;
    // The scale is applied before storing, so a later hit returns the image as it was scaled at
    // load time.
    auto image = loadImageFromPathRetina(path);
    state.frameCache->addImage(image, key);
    return image;
}

std::string SoundAnimation::getShortPath(const std::string& path) {
    const std::filesystem::path p(path);
    // A leading slash counts as a component: /wave/0007.png has three and becomes wave/0007.png,
    // while wave/0007.png has two and is returned unchanged.
    if (std::distance(p.begin(), p.end()) < 3)
        return path;
    return (p.parent_path().filename() / p.filename()).string();
}
