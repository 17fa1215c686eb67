#pragma once

// RollFrameBounds: where the roll's parts fall on the drawing surface, in whole pixels, so a
// frame redraws and reads back only what changed. The roll and its cap get one rectangle that
// holds them at any turn and thickness; the hanging strip gets the rectangle of its vertices in a
// given frame. Both err on the large side by a margin, so every pixel a part covers lies inside.
//
// The strip's placement repeats the "RollPaper" vertex program's: the strip moves back by the
// roll's radius times (1 - ObjectSize) as the roll thins. The "Roll" and "RollTop" programs only
// shrink the roll towards its axis, which the roll's rectangle already holds.
//
// A value type; any thread.

#include "minigames/toilet/RollRenderer.h"

#include "platform/gl/Mat4.h"

#include <array>

// A pixel rectangle of the drawing surface, origin at its bottom left as GL counts.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    // The smallest rectangle holding both (an empty one adds nothing).
    PixelRect united(const PixelRect& other) const;
    bool operator==(const PixelRect&) const = default;
};

class RollFrameBounds {
public:
    // Pixels of the surface slack around each part: rasterisation rounds to sub-pixel steps.
    static constexpr int kMargin = 2;

    // The surface's pixel size, the projection and the model scale the renderer draws with.
    RollFrameBounds(int pixelWidth, int pixelHeight, const platform::Mat4& projection, float modelScale);

    // The model transforms the parts are drawn with (translate, then turn, then scale).
    static platform::Mat4 capModel(float rotation, float modelScale);
    static platform::Mat4 rollModel(float modelScale);
    static platform::Mat4 stripModel(float fallDownPosition, float modelScale);

    // The roll and its end cap, whatever their turn and thickness; within the surface.
    PixelRect roll() const { return roll_; }
    // The hanging strip as the frame places it (its vertices, drop and the roll's thickness); within
    // the surface, empty when it is all outside.
    PixelRect strip(const RollFrame& frame, const std::array<RollVertex, 30>& vertices) const;

private:
    template <typename Points> PixelRect project(const platform::Mat4& model, const Points& points) const;

    int width_;
    int height_;
    platform::Mat4 projection_;
    float modelScale_;
    PixelRect roll_;
};
