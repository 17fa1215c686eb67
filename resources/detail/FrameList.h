#pragma once

// FrameList: the poses of one animation folder, built by its pose script from key poses with
// easing in between.

#include "resources/detail/painters/KittenPose.h"

#include <vector>

namespace resgen {

class FrameList {
public:
    void add(const KittenPose& pose) { poses_.push_back(pose); }
    // Eases from the last pose to `to` in n frames; the n-th frame is `to`.
    void tweenTo(const KittenPose& to, int n);
    // Repeats the last pose n times.
    void hold(int n);

    const KittenPose& last() const { return poses_.back(); }
    int size() const { return static_cast<int>(poses_.size()); }
    const std::vector<KittenPose>& poses() const { return poses_; }

private:
    std::vector<KittenPose> poses_;
};

} // namespace resgen
