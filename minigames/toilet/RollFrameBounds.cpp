/*
 * Works out which surface pixels the roll and the hanging strip can touch. The constructor boxes
 * the roll and its cap once, while the strip's points are placed anew for each frame asked about.
 * Both go through project(), which takes points through model and projection to pixels and returns
 * a clipped rectangle. The model transforms here are also the ones the parts are drawn with, so a
 * change to them moves picture and bounds together.
 */
#include "minigames/toilet/RollFrameBounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kRollX = -0.5f;
constexpr float kRollY = 8;
constexpr float kRollZ = -250;
constexpr float kRollTurn = 17;

struct Point3 {
    float x, y, z;
};

} // namespace

PixelRect PixelRect::united(const PixelRect& other) const {
    // Empty rectangles are skipped because their zero origin would otherwise stretch the result to
    // the corner. {0, 0, 10, 10} with {20, 5, 10, 10} gives {0, 0, 30, 15}.
    if (other.isEmpty())
        return *this;
    if (isEmpty())
        return other;
    const int left = std::min(x, other.x), bottom = std::min(y, other.y);
    const int right = std::max(x + width, other.x + other.width);
    const int top = std::max(y + height, other.y + other.height);
    return {left, bottom, right - left, top - bottom};
}

platform::Mat4 RollFrameBounds::capModel(float rotation, float modelScale) {
    return platform::Mat4::translate(kRollX, kRollY, kRollZ) *
           platform::Mat4::rotate(rotation, kRollTurn, 0) *
           platform::Mat4::scale(modelScale, modelScale, modelScale);
}

platform::Mat4 RollFrameBounds::rollModel(float modelScale) {
    return platform::Mat4::translate(kRollX, kRollY, kRollZ) * platform::Mat4::rotate(0, kRollTurn, 0) *
           platform::Mat4::scale(modelScale, modelScale, modelScale);
}

// The drop is taken off in the outermost translation, so it is not multiplied by modelScale.
platform::Mat4 RollFrameBounds::stripModel(float fallDownPosition, float modelScale) {
    return platform::Mat4::translate(kRollX, kRollY - fallDownPosition, kRollZ) *
           platform::Mat4::rotate(0, kRollTurn, 0) *
           platform::Mat4::scale(modelScale, modelScale, modelScale);
}

RollFrameBounds::RollFrameBounds(int pixelWidth, int pixelHeight, const platform::Mat4& projection,
                                 float modelScale)
    : width_(pixelWidth), height_(pixelHeight), projection_(projection), modelScale_(modelScale) {
    // The cap turns about the roll's axis and both shrink towards it, so a box as long as the roll
    // and as wide as its widest ring holds them in every frame.
    float left = std::numeric_limits<float>::max(), right = -left, radius = 0;
    auto take = [&](const auto& vertices) {
        for (const RollVertex& v : vertices) {
            left = std::min(left, v.position[0]);
            right = std::max(right, v.position[0]);
            radius = std::max(radius, std::hypot(v.position[1], v.position[2]));
        }
    };
    // Both meshes are needed: the roll reaches further along x (13.1102 against 13.0725), while
    // the cap, whose centre lies slightly off the axis, reaches a little further out (about 17.88
    // against 17.8576).
    take(RollMeshes::rollVertices());
    take(RollMeshes::capVertices());
    std::array<Point3, 8> corners{};
    // The three low bits of i pick the sides: i = 5 gives right, -radius, +radius.
    for (std::size_t i = 0; i < corners.size(); ++i)
        corners[i] = {i & 1 ? right : left, i & 2 ? radius : -radius, i & 4 ? radius : -radius};
    // project() reads the size and projection members, so this must stay after they are set.
    roll_ = project(rollModel(modelScale_), corners);
}

PixelRect RollFrameBounds::strip(const RollFrame& frame, const std::array<RollVertex, 30>& vertices) const {
    // At the thinnest, height 0.4, the strip moves back by 17.8576 * 0.6, about 10.7 units.
    const float back = RollMeshes::kRollRadius * (1 - frame.paperRollHeight);
    std::array<Point3, 30> points{};
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const float* p = vertices[i].position;
        points[i] = {p[0], p[1], p[2] - back};
    }
    return project(stripModel(frame.fallDownPosition, modelScale_), points);
}

template <typename Points>
PixelRect RollFrameBounds::project(const platform::Mat4& model, const Points& points) const {
    const platform::Mat4 matrix = projection_ * model;
    const PixelRect whole{0, 0, width_, height_};
    double left = std::numeric_limits<double>::max(), bottom = left, right = -left, top = -left;
    for (const Point3& p : points) {
        const platform::Vec4 clip = matrix * platform::Vec4{p.x, p.y, p.z, 1};
        // Behind the eye the projection folds over; never so here, but the whole surface is safe.
        if (!(clip.w > 1e-6f))
            return whole;
        // Maps -1..1 to 0..width_, so a clip x of 0 lands in the middle of the surface.
        const double x = (static_cast<double>(clip.x) / clip.w + 1) / 2 * width_;
        const double y = (static_cast<double>(clip.y) / clip.w + 1) / 2 * height_;
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(bottom) || !std::isfinite(top))
        return whole;
    // Low edges round down and high edges round up before the margin: 10.7 to 20.2 becomes 8 to
    // 23.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::max(left, -1.0e6))) - kMargin);
    const int y0 = std::max(0, static_cast<int>(std::floor(std::max(bottom, -1.0e6))) - kMargin);
    const int x1 = std::min(width_, static_cast<int>(std::ceil(std::min(right, 1.0e6))) + kMargin);
    const int y1 = std::min(height_, static_cast<int>(std::ceil(std::min(top, 1.0e6))) + kMargin);
    // A part wholly outside ends with crossed edges: 150 to 180 on a surface 100 wide gives x0 =
    // 148 and x1 = 100.
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}
