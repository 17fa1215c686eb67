/*
 * Builds an overlay's frames from a folder listing: images and coordinate files are sorted out by
 * extension, one coordinate file is parsed, and image i is paired with line i. Frames store paths
 * relative to the add-ons folder; the full path is put together on request from a prefix kept in
 * the shared scene state.
 */
#include "scene/animation/SubAnimation.h"

#include "scene/animation/RectCoord.h"
#include "scene/SceneGlobals.h"
#include "scene/animation/SubAnimationFrame.h"
#include "scene/detail/CoordinateFile.h"
#include "shell/foundation/QZStorageUtil.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/FileSystem.h"

using platform::DeviceProfile;

namespace {

bool isListedFile(const std::string& name, const std::string& extension) {
    // The size test comes first because the subtraction would wrap around for a name shorter than
    // the extension. The match is case-sensitive, so "a.PNG" is not listed.
    return name.size() >= extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0 &&
           name.rfind("._", 0) != 0;
}

} // namespace

const std::string& SubAnimationFrame::storagePrefix() {
    auto& prefix = SceneGlobals::shared().run.addonStoragePrefix;
    if (!prefix)
        prefix = SubAnimation::addonStoregePath(SubAnimation::kAddonsFolder);
    // The reference points into the shared run state, so it must not be kept past a reset of that
    // state.
    return *prefix;
}

std::string SubAnimationFrame::subAnimImgPath() const {
    return storagePrefix() + "/" + animationImgPath_;
}

std::string SubAnimation::addonStoregePath(const std::string& name) {
    return QZStorageUtil::storegePath(name);
}

// The result is never null: a listing without images gives an animation with no frames. Pairing
// goes by position and not by name, so adding or removing an image shifts the rectangles of those
// after it.
std::shared_ptr<SubAnimation> SubAnimation::initWithFolder(const std::string& folder) {
    const std::string dir = addonStoregePath(kAddonsFolder) + "/" + folder;
    std::vector<std::string> images;
    std::vector<std::string> coordinateFiles;
    for (const auto& name : platform::FileSystem::contentsOfDirectory(dir)) {
        if (isListedFile(name, ".png"))
            images.push_back(name);
        else if (isListedFile(name, ".csv"))
            coordinateFiles.push_back(name);
    }
    // Listed in name order, "coords.csv" comes before "coordsIpad.csv": a tablet takes the
    // second, or the only one there is.
    std::vector<RectCoord> lines;
    if (!coordinateFiles.empty()) {
        const bool tablet = DeviceProfile::current().userInterfaceIdiom() == DeviceProfile::Idiom::Pad;
        const std::string& file = tablet && coordinateFiles.size() >= 2 ? coordinateFiles[1] : coordinateFiles[0];
        // If the file cannot be read, lines stays empty and the images are still loaded, each at
        // the zero rectangle.
        if (auto text = platform::FileSystem::readText(dir + "/" + file))
            lines = parseCoordinateLines(*text);
    }
    auto animation = std::make_shared<SubAnimation>();
    for (std::size_t i = 0; i < images.size(); ++i) {
        // An image without its line stands at an all-zero rectangle rather than reading past the table.
        const RectCoord rect = i < lines.size() ? lines[i] : RectCoord{};
        animation->subAnimationFrames_.push_back(
            SubAnimationFrame::initWithAnimationImgPath(folder + "/" + images[i], rect.getRect()));
    }
    return animation;
}

std::shared_ptr<SubAnimationFrame> SubAnimation::getFrameForIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(subAnimationFrames_.size()))
        return nullptr;
    return subAnimationFrames_[static_cast<std::size_t>(index)];
}
