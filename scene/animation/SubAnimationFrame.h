#pragma once

// SubAnimationFrame: one frame of an add-on overlay: its image, relative to the add-ons folder,
// and where it stands. The add-on store makes these too. The add-ons storage folder that full
// paths start with is computed once per run (SceneGlobals keeps it; its reset forgets it).
// Main thread.

#include "platform/core/Object.h"
#include "platform/graphics/Geometry.h"

#include <memory>
#include <string>

class SubAnimationFrame : public platform::Object {
public:
    SubAnimationFrame(std::string animationImgPath, const platform::Rect& frame)
        : animationImgPath_(std::move(animationImgPath)), frame_(frame) {}
    static std::shared_ptr<SubAnimationFrame> initWithAnimationImgPath(std::string path, const platform::Rect& frame) {
        return std::make_shared<SubAnimationFrame>(std::move(path), frame);
    }

    const platform::Rect& frame() const { return frame_; }
    // The path relative to the add-ons folder, as given.
    const std::string& animationImgPath() const { return animationImgPath_; }
    // The image path inside the add-ons storage folder.
    std::string subAnimImgPath() const;
    // The add-ons storage folder, computed on the first call of the run.
    static const std::string& storagePrefix();

    std::string className() const override { return "SubAnimationFrame"; }

private:
    std::string animationImgPath_;
    platform::Rect frame_;
};
