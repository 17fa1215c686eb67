#pragma once

// SubAnimation: the frames of an add-on overlay read from its folder under the add-ons storage
// folder: every ".png" file (in name order, "._" files left out) paired with the line of the same
// index of the folder's coordinate file ("coords.csv" on phones, "coordsIpad.csv" on tablets).
// An image without a line stands at an all-zero rectangle; a tablet folder with one CSV file
// uses that one.

#include "platform/core/Object.h"

#include <memory>
#include <string>
#include <vector>

class SubAnimationFrame;

class SubAnimation : public platform::Object {
public:
    static constexpr const char* kAddonsFolder = "Addons";

    // The folder of that name in the storage folder of large generated resources.
    static std::string addonStoregePath(const std::string& name);

    static std::shared_ptr<SubAnimation> initWithFolder(const std::string& folder);

    // Null when the index is not below the frame count.
    std::shared_ptr<SubAnimationFrame> getFrameForIndex(int index) const;
    const std::vector<std::shared_ptr<SubAnimationFrame>>& subAnimationFrames() const { return subAnimationFrames_; }
    void setSubAnimationFrames(std::vector<std::shared_ptr<SubAnimationFrame>> frames) {
        subAnimationFrames_ = std::move(frames);
    }

    std::string className() const override { return "SubAnimation"; }

private:
    std::vector<std::shared_ptr<SubAnimationFrame>> subAnimationFrames_;
};
