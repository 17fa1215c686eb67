/*
 * Computes the vertex and index tables for the strip, the roll and its cap. Each table is built on
 * first use inside a function-local static, which C++ initialises once even with several threads,
 * and the returned reference stays valid afterwards. The ring helpers fix where each 10 degree
 * position sits in the vertex arrays; vertex and index builders both go through them, so they must
 * change together.
 */
#include "minigames/toilet/RollMeshes.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kPaperHalfWidth = 13.1075f;
constexpr float kRollHalfWidth = 13.1102f;
constexpr float kCapX = -13.0725f;
constexpr float kCapRadius = 17.857f;
constexpr float kCapCentre = -0.0162f;

RollVertex vertex(float x, float y, float z, float u, float v, float nx, float ny, float nz) {
    return RollVertex{{x, y, z}, {1, 1, 1, 1}, {u, v}, {nx, ny, nz}};
}

float radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

// The vertex index of the ring position at 10 m degrees: 0 and 10 degrees are laid out apart
// from the rest (right, left at 0 degrees are 0 and 3; at 10 degrees 1 and 2).
int rollRight(int m) {
    // With rollLeft this fills slots 0 to 71 once each: right takes 0, 1, 4, 6 up to 70, left
    // takes 3, 2, 5, 7 up to 71.
    return m == 0 ? 0 : m == 1 ? 1 : 2 * m;
}
int rollLeft(int m) {
    return m == 0 ? 3 : m == 1 ? 2 : 2 * m + 1;
}
int capRim(int m) {
    // Slot 2 is left out for the cap's centre, so the rim takes 0, 1, then 3 to 36.
    return m == 0 ? 0 : m == 1 ? 1 : m + 1;
}

} // namespace

const std::array<RollVertex, 30>& RollMeshes::paperVertices() {
    static const auto vertices = [] {
        static constexpr float kV[15][2] = {
            {1, 1},           {0.6647f, 0.665f},  {0.3294f, 0.33f},   {-0.006f, -0.005f}, {-0.3413f, -0.34f},
            {-0.6766f, -0.675f}, {-1.0119f, -1.01f}, {-1.3472f, -1.345f}, {-1.6825f, -1.68f}, {-2.0179f, -2.0151f},
            {-2.3532f, -2.3501f}, {-2.6885f, -2.6851f}, {-3.0238f, -3.0201f}, {-3.3591f, -3.3551f},
            {-3.6944f, -3.6901f}};
        std::array<RollVertex, 30> v{};
        for (int row = 0; row < kPaperRows; ++row) {
            // The last row has its own figures, a hair off the regular spacing, which would give
            // -131.2346.
            const float y = row == 14 ? -131.234f : -kPaperRowSpacing * static_cast<float>(row);
            const float left = row == 14 ? -13.1074f : -kPaperHalfWidth;
            // Right then left in each row is the order a triangle strip needs, which is why
            // paperIndices() simply counts from 0 to 29.
            v[static_cast<std::size_t>(2 * row)] = vertex(kPaperHalfWidth, y, kRollRadius, 0.958f, kV[row][0], 0, 0, 1);
            v[static_cast<std::size_t>(2 * row + 1)] = vertex(left, y, kRollRadius, 0.042f, kV[row][1], 0, 0, 1);
        }
        return v;
    }();
    return vertices;
}

const std::array<std::uint8_t, 30>& RollMeshes::paperIndices() {
    static const auto indices = [] {
        std::array<std::uint8_t, 30> i{};
        for (std::size_t k = 0; k < i.size(); ++k)
            i[k] = static_cast<std::uint8_t>(k);
        return i;
    }();
    return indices;
}

const std::array<RollVertex, 72>& RollMeshes::rollVertices() {
    static const auto vertices = [] {
        std::array<RollVertex, 72> v{};
        for (int m = 0; m < 36; ++m) {
            const float degrees = 10.0f * static_cast<float>(m);
            const float a = radians(degrees);
            const float y = kRollRadius * std::sin(a), z = kRollRadius * std::cos(a);
            // Angles from 180 up are counted backwards, so the texture coordinate is 0 at the
            // front (+z, where the strip hangs) and grows both ways. It jumps between 170 degrees
            // (about 1.96) and 180 degrees (about -2.08), at the back.
            const float signedDegrees = degrees >= 180 ? degrees - 360 : degrees;
            const float texV = 0.011556f * signedDegrees;
            v[static_cast<std::size_t>(rollRight(m))] =
                vertex(kRollHalfWidth, y, z, 0.958f, texV, 0, std::sin(a), std::cos(a));
            v[static_cast<std::size_t>(rollLeft(m))] =
                vertex(-kRollHalfWidth, y, z, 0.042f, texV, 0, std::sin(a), std::cos(a));
        }
        return v;
    }();
    return vertices;
}

const std::array<std::uint8_t, 216>& RollMeshes::rollIndices() {
    static const auto indices = [] {
        std::array<std::uint8_t, 216> i{};
        std::size_t at = 0;
        for (int m = 0; m < 36; ++m) {
            // The wrap joins the last segment, 350 degrees, to the first and closes the cylinder.
            const int next = (m + 1) % 36;
            const int r = rollRight(m), l = rollLeft(m), r2 = rollRight(next), l2 = rollLeft(next);
            // Two triangles a segment, 36 * 6 = 216 indices. The first segment gives 0, 1, 2, 2,
            // 3, 0; the largest index, 71, fits a byte.
            for (int index : {r, r2, l2, l2, l, r})
                i[at++] = static_cast<std::uint8_t>(index);
        }
        return i;
    }();
    return indices;
}

const std::array<RollVertex, 37>& RollMeshes::capVertices() {
    static const auto vertices = [] {
        std::array<RollVertex, 37> v{};
        v[2] = vertex(kCapX, kCapCentre, kCapCentre, 0.5f, 0.5f, -1, 0, 0);
        for (int m = 0; m < 36; ++m) {
            const float a = radians(10.0f * static_cast<float>(m));
            // The rim maps to a circle of radius 0.5 about the picture's middle: 0 degrees gives
            // (0.5, 1) and 90 degrees gives (0, 0.5).
            v[static_cast<std::size_t>(capRim(m))] =
                vertex(kCapX, kCapCentre + kCapRadius * std::sin(a), kCapCentre + kCapRadius * std::cos(a),
                       0.5f - 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a), -1, 0, 0);
        }
        return v;
    }();
    return vertices;
}

const std::array<std::uint8_t, 108>& RollMeshes::capIndices() {
    static const auto indices = [] {
        std::array<std::uint8_t, 108> i{};
        std::size_t at = 0;
        for (int m = 0; m < 36; ++m) {
            // Each triangle ends at centre vertex 2: the first is 0, 1, 2, the second 1, 3, 2 and
            // the last 36, 0, 2.
            i[at++] = static_cast<std::uint8_t>(capRim(m));
            i[at++] = static_cast<std::uint8_t>(capRim((m + 1) % 36));
            i[at++] = 2;
        }
        return i;
    }();
    return indices;
}
