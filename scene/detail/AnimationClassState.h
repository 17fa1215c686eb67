#pragma once

// The frame animation engine's class-wide state; it lives in SceneGlobals.

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Bundle;
class Image;
} // namespace platform

class CoordinatedFrameCoords;
class MemImageCache;
class SubAnimFrameCoords;

struct AnimationClassState {
    AnimationClassState();
    ~AnimationClassState();
    AnimationClassState(AnimationClassState&&) noexcept;
    AnimationClassState& operator=(AnimationClassState&&) noexcept;

    // The animations bundle; none means the main bundle.
    std::unique_ptr<platform::Bundle> bundleOverride;
    bool retinaAnimationGraphics = false;
    bool callWillPlayNextFrame = false;
    std::string defaultAppId;
    std::optional<std::string> startImagePath;
    std::shared_ptr<platform::Image> startImage;
    std::shared_ptr<MemImageCache> frameCache;
    bool frameCacheEnabled = true;
    // The shared coordinate tables.
    std::shared_ptr<SubAnimFrameCoords> subAnimCoords;
    std::shared_ptr<CoordinatedFrameCoords> coordinatedCoords;
};
