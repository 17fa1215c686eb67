#pragma once

// AnimRecordingImage: one captured frame of one layer of a recording: from `time` (seconds on
// the recording's timeline) on, the layer shows `path`; no path (the null marker) means the layer
// shows nothing from then on. A value; any thread once made.

#include "platform/graphics/Geometry.h"

#include <optional>
#include <string>

struct AnimRecordingImage {
    std::optional<std::string> path;
    double time = 0;
    int layer = 0;
    platform::Point position;
    double opacity = 1;

    // An entry of the path at the time, layer 0, opacity 1.
    static AnimRecordingImage animationImage(std::optional<std::string> path, double timestamp);
    // The layer's key in the recorder: its index as "%d".
    std::string layerIndexKey() const;
    bool isNullImage() const { return !path.has_value(); }
    // The output frame whose period holds the entry's time: floor(fps x time).
    int frameForFPS(double fps) const;

    friend bool operator==(const AnimRecordingImage&, const AnimRecordingImage&) = default;
};
