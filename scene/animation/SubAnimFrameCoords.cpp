/*
 * Answers where an overlay stands in a given frame, and orders add-ons by the depth found there. A
 * lookup builds a key, tries the cache, and on a miss reads and parses the coordinate file under
 * addonsDir_, keeping the table for later frames. Sorting runs the same lookup for each add-on.
 * The derived class shares all of this and changes only the folder and the form of the key.
 */
#include "scene/animation/SubAnimFrameCoords.h"

#include "scene/SceneGlobals.h"
#include "scene/animation/SoundAnimation.h"
#include "scene/animation/SubAnimAddOn.h"
#include "scene/animation/SubAnimation.h"
#include "scene/detail/AnimationClassState.h"
#include "scene/detail/CoordinateFile.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/FileSystem.h"

#include <algorithm>

using platform::DeviceProfile;

namespace {

constexpr std::size_t kShortestTable = 5;

std::string joinPath(const std::string& folder, const std::string& name) {
    // Avoids a doubled slash: "a/" and "b" give "a/b", as "a" and "b" do. An empty folder gives
    // "/b", a path from the root.
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

} // namespace

std::shared_ptr<SubAnimFrameCoords> SubAnimFrameCoords::sharedCoords() {
    auto& state = SceneGlobals::shared().animation();
    if (!state.subAnimCoords)
        state.subAnimCoords = std::make_shared<SubAnimFrameCoords>();
    return state.subAnimCoords;
}

SubAnimFrameCoords::SubAnimFrameCoords()
    : addonsDir_(SubAnimation::addonStoregePath(SubAnimation::kAddonsFolder)),
      isIPad_(DeviceProfile::current().userInterfaceIdiom() == DeviceProfile::Idiom::Pad) {}

void SubAnimFrameCoords::clearCache() {
    coordsCache_.clear();
}

std::string SubAnimFrameCoords::getSubAnimImagePath(const std::string& animation, const std::string& subAnimation,
                                                    const std::string& imageName) const {
    return joinPath(addonsDir_, animation + "/" + subAnimation + "/" + imageName + ".png");
}

std::optional<RectCoord> SubAnimFrameCoords::getCoordsForAnim(const std::string& animation,
                                                              const std::string& subAnimation, int frameIndex) {
    return getCoordsForSubAnimKey(animation + "/" + subAnimation, frameIndex);
}

std::optional<RectCoord> SubAnimFrameCoords::getCoordsForSubAnimKey(const std::string& key, int frameIndex) {
    auto cached = coordsCache_.find(key);
    if (cached == coordsCache_.end()) {
        const bool retina = DeviceProfile::current().scale() == 2;
        const std::string file = isIPad_ || retina ? kCoordsFileIpad : kCoordsFile;
        auto text = platform::FileSystem::readText(joinPath(addonsDir_, key + "/" + file));
        if (!text || text->size() < kShortestTable)
            return std::nullopt;
        // Both ways on from here need a valid iterator, so the new entry's replaces end(). A table
        // that parses to no lines is cached too, and its file is not read again until clearCache.
        cached = coordsCache_.emplace(key, parseCoordinateLines(*text)).first;
    }
    const auto& table = cached->second;
    if (frameIndex < 0 || frameIndex >= static_cast<int>(table.size()))
        return std::nullopt;
    return table[static_cast<std::size_t>(frameIndex)];
}

// Replaces a table already cached under the key. These tables live in the same map as the parsed
// ones, so clearCache drops them as well and the next lookup goes to the file.
void SubAnimFrameCoords::setCoords(std::vector<RectCoord> coords, const std::string& animationKey) {
    coordsCache_[animationKey] = std::move(coords);
}

void SubAnimFrameCoords::sortAddOnsByZIndex(std::vector<std::shared_ptr<SubAnimAddOn>>& addOns,
                                            const std::string& animation, int frameIndex) {
    for (const auto& addOn : addOns) {
        const auto rect = getCoordsForAnim(animation, addOn->addOnId(), frameIndex);
        // Writing 0 when there is no rectangle keeps a depth from an earlier frame from carrying
        // over into this sort.
        addOn->setZIndexForFrame(rect ? rect->zIndex() : 0);
    }
    const auto depth = [](const SubAnimAddOn& addOn) {
        // Add-ons that do not implement the frame depth answer nullopt, which counts as 0 and
        // falls back to their own zIndex. Frame depths 3 and 0 with own depths 9 and 2 compare as
        // 3 and 2, so the second add-on comes first.
        const int frameDepth = addOn.zIndexForFrame().value_or(0);
        return frameDepth != 0 ? frameDepth : addOn.zIndex();
    };
    std::stable_sort(addOns.begin(), addOns.end(),
                     [&](const auto& a, const auto& b) { return depth(*a) < depth(*b); });
}

std::shared_ptr<CoordinatedFrameCoords> CoordinatedFrameCoords::sharedCoords() {
    auto& state = SceneGlobals::shared().animation();
    if (!state.coordinatedCoords)
        state.coordinatedCoords = std::make_shared<CoordinatedFrameCoords>();
    return state.coordinatedCoords;
}

CoordinatedFrameCoords::CoordinatedFrameCoords() {
    // The base constructor has already set the add-ons folder and isIPad_. Only the folder is
    // replaced, while the cache is still empty, so no table from the other folder can be in it.
    addonsDir_ = SoundAnimation::getAnimationsFolderFullPath();
}
