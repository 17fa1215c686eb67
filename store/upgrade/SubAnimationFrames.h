#pragma once

// SubAnimationFrames: the overlay frames of one add-on item, in order, with the item they belong
// to (any object; the add-on store's item type). Main thread.

#include "scene/animation/SubAnimationFrame.h"

#include "platform/core/Object.h"

#include <algorithm>
#include <memory>
#include <vector>

class SubAnimationFrames : public platform::Object {
public:
    // A copy of the frame list and the item (retained).
    static std::shared_ptr<SubAnimationFrames>
    initWithAddonItem(std::shared_ptr<platform::Object> addonItem,
                      std::vector<std::shared_ptr<SubAnimationFrame>> frames) {
        auto made = std::make_shared<SubAnimationFrames>();
        made->addonItem_ = std::move(addonItem);
        made->frames_ = std::move(frames);
        return made;
    }

    std::string className() const override { return "SubAnimationFrames"; }

    void addObject(std::shared_ptr<SubAnimationFrame> frame) { frames_.push_back(std::move(frame)); }
    // An index past the end appends: a bad index never writes outside the list.
    void insertObject(std::shared_ptr<SubAnimationFrame> frame, int index) {
        const auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(frames_.size())));
        frames_.insert(frames_.begin() + static_cast<std::ptrdiff_t>(at), std::move(frame));
    }

    const std::vector<std::shared_ptr<SubAnimationFrame>>& frames() const { return frames_; }
    const std::shared_ptr<platform::Object>& addonItem() const { return addonItem_; }

private:
    std::vector<std::shared_ptr<SubAnimationFrame>> frames_;
    std::shared_ptr<platform::Object> addonItem_;
};
