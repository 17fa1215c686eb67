#pragma once

// FrameRenderer: renders animation frames of one device. The room is painted once and reused;
// a renderer is used by one thread at a time (each worker has its own).

#include "resources/ResourceTables.h"
#include "resources/detail/painters/Canvas.h"
#include "resources/detail/painters/KittenPose.h"

#include <memory>

namespace resgen {

class FrameRenderer {
public:
    explicit FrameRenderer(Device device);

    // Phone: 640 x 1024 px at 2 px per point. Tablet: the same drawing centred on 768 x 1024 px,
    // 64 px each side, the room widened.
    std::unique_ptr<Canvas> render(const KittenPose& pose) const;
    // The kitten alone on a transparent canvas the size of `rect` (points of this device, at the
    // device's archive scale: 2 on a phone, 1 on a tablet), the kitten's box scaled to fill it.
    std::unique_ptr<Canvas> renderPlaced(const KittenPose& pose, const RectPt& rect) const;
    static double archiveScale(Device device) { return device == Device::Phone ? kScale : 1; }
    // The part of the 320 x 512 phone frame the kitten's drawing takes, ears to feet and tail.
    static constexpr RectPt kKittenBox{25, 95, 280, 370};

    static int pixelWidth(Device device) { return device == Device::Phone ? 640 : 768; }
    static constexpr int kPixelHeight = 1024;
    static constexpr double kScale = 2;
    // Left edge of the phone frame on the canvas, in points.
    static double offsetPt(Device device) { return device == Device::Phone ? 0 : 32; }

private:
    Device device_;
    std::unique_ptr<Canvas> room_;
};

} // namespace resgen
