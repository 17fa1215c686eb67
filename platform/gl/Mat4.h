#pragma once

// Mat4: a 4x4 float matrix, column-major as GL takes it (m[column * 4 + row]). Products apply
// right to left: (a * b) * v = a * (b * v).

#include <array>

namespace platform {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 1;
};

struct Mat4 {
    std::array<float, 16> m{};

    static Mat4 identity();
    static Mat4 frustum(float left, float right, float bottom, float top, float near, float far);
    static Mat4 translate(float x, float y, float z);
    static Mat4 scale(float x, float y, float z);
    // Rotation by Euler angles in degrees: Ry(y) * Rx(x) * Rz(z).
    static Mat4 rotate(float xDegrees, float yDegrees, float zDegrees);

    float at(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }
    float& at(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }
    const float* data() const { return m.data(); }

    friend Mat4 operator*(const Mat4& a, const Mat4& b);
    friend Vec4 operator*(const Mat4& a, const Vec4& v);
};

} // namespace platform
