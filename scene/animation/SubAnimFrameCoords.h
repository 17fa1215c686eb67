#pragma once

// SubAnimFrameCoords: per-frame rectangles of overlay animations, read from the coordinate files
// under a folder (the add-ons folder here; the animations folder for CoordinatedFrameCoords) and
// cached per key ("<animation>/<sub-animation>"). A tablet or a retina phone reads
// "coordsIpad.csv", a non-retina phone "coords.csv". A missing file, or one of fewer than 5
// characters, answers nothing and is read again at the next lookup. A table stored with
// setCoords wins over the file for the rest of the run. Main thread.

#include "platform/core/Object.h"
#include "scene/animation/RectCoord.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SubAnimAddOn;

class SubAnimFrameCoords : public platform::Object {
public:
    static constexpr const char* kCoordsFile = "coords.csv";
    static constexpr const char* kCoordsFileIpad = "coordsIpad.csv";

    // Its own shared instance, made on first use.
    static std::shared_ptr<SubAnimFrameCoords> sharedCoords();

    // Looks up tables under the add-ons storage folder.
    SubAnimFrameCoords();

    void clearCache();
    // <folder>/<animation>/<sub-animation>/<image name>.png
    std::string getSubAnimImagePath(const std::string& animation, const std::string& subAnimation,
                                    const std::string& imageName) const;
    std::optional<RectCoord> getCoordsForAnim(const std::string& animation, const std::string& subAnimation,
                                              int frameIndex);
    // The rectangle at the index of the key's table; nothing past its end or without a table.
    std::optional<RectCoord> getCoordsForSubAnimKey(const std::string& key, int frameIndex);
    void setCoords(std::vector<RectCoord> coords, const std::string& animationKey);
    // Gives each add-on its depth in this frame, then sorts them by it (by their own zIndex
    // where the frame gives 0), stably.
    void sortAddOnsByZIndex(std::vector<std::shared_ptr<SubAnimAddOn>>& addOns, const std::string& animation,
                            int frameIndex);

    const std::string& addonsDir() const { return addonsDir_; }

    std::string className() const override { return "SubAnimFrameCoords"; }

protected:
    std::map<std::string, std::vector<RectCoord>> coordsCache_;
    std::string addonsDir_;
    bool isIPad_ = false;
};

// CoordinatedFrameCoords: the same lookups under the device's animations folder, keyed by an
// animation's folder name.
class CoordinatedFrameCoords : public SubAnimFrameCoords {
public:
    // Its own shared instance, distinct from the base class's.
    static std::shared_ptr<CoordinatedFrameCoords> sharedCoords();

    CoordinatedFrameCoords();

    std::optional<RectCoord> getCoordsForAnim(const std::string& animation, int frameIndex) {
        return getCoordsForSubAnimKey(animation, frameIndex);
    }

    std::string className() const override { return "CoordinatedFrameCoords"; }
};
