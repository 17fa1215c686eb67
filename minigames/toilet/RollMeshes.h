#pragma once

// The roll's three meshes as constant data: the hanging paper strip (30 vertices, a triangle
// strip), the roll's cylinder (72 vertices, 216 indices) and its end cap (37 vertices, 108
// indices). A vertex is 12 floats (48 bytes): position, colour, texture coordinate, normal.

#include <array>
#include <cstdint>
#include <vector>

struct RollVertex {
    float position[3];
    float color[4];
    float texCoord[2];
    float normal[3];
};
static_assert(sizeof(RollVertex) == 48);

class RollMeshes {
public:
    static constexpr int kPaperRows = 15;
    static constexpr float kPaperRowSpacing = 9.3739f;
    static constexpr float kRollRadius = 17.8576f;

    static const std::array<RollVertex, 30>& paperVertices();
    static const std::array<std::uint8_t, 30>& paperIndices();
    static const std::array<RollVertex, 72>& rollVertices();
    static const std::array<std::uint8_t, 216>& rollIndices();
    static const std::array<RollVertex, 37>& capVertices();
    static const std::array<std::uint8_t, 108>& capIndices();
};
