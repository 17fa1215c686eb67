/*
 * Builds the 4x4 matrices that project and place a model, and multiplies them. Builders write
 * through at(row, column), so formulas read row by row while storage stays column by column.
 * Translation, scale and rotation start from identity(), the projection from all zeros.
 */
#include "platform/gl/Mat4.h"

#include <cmath>
#include <numbers>

namespace platform {

namespace {

float radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

} // namespace

Mat4 Mat4::identity() {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        r.at(i, i) = 1;
    return r;
}

// The -1 in the last row makes w equal -z, the distance in front of the eye. With near 1 and far
// 3, z = -1 gives clip z -1 and w 1, so depth -1; z = -3 gives 3 and 3, so depth 1. Opposite
// planes must differ, or the divisions are by zero.
Mat4 Mat4::frustum(float left, float right, float bottom, float top, float near, float far) {
    Mat4 r;
    r.at(0, 0) = 2 * near / (right - left);
    r.at(1, 1) = 2 * near / (top - bottom);
    r.at(0, 2) = (right + left) / (right - left);
    r.at(1, 2) = (top + bottom) / (top - bottom);
    r.at(2, 2) = -(far + near) / (far - near);
    r.at(2, 3) = -2 * far * near / (far - near);
    r.at(3, 2) = -1;
    return r;
}

Mat4 Mat4::translate(float x, float y, float z) {
    Mat4 r = identity();
    r.at(0, 3) = x;
    r.at(1, 3) = y;
    r.at(2, 3) = z;
    return r;
}

Mat4 Mat4::scale(float x, float y, float z) {
    Mat4 r = identity();
    r.at(0, 0) = x;
    r.at(1, 1) = y;
    r.at(2, 2) = z;
    return r;
}

Mat4 Mat4::rotate(float xDegrees, float yDegrees, float zDegrees) {
    const float cx = std::cos(radians(xDegrees)), sx = std::sin(radians(xDegrees));
    const float cy = std::cos(radians(yDegrees)), sy = std::sin(radians(yDegrees));
    const float cz = std::cos(radians(zDegrees)), sz = std::sin(radians(zDegrees));
    Mat4 rx = identity(), ry = identity(), rz = identity();
    rx.at(1, 1) = cx;
    rx.at(1, 2) = -sx;
    rx.at(2, 1) = sx;
    rx.at(2, 2) = cx;
    ry.at(0, 0) = cy;
    ry.at(0, 2) = sy;
    ry.at(2, 0) = -sy;
    ry.at(2, 2) = cy;
    rz.at(0, 0) = cz;
    rz.at(0, 1) = -sz;
    rz.at(1, 0) = sz;
    rz.at(1, 1) = cz;
    // The rightmost factor acts first: a vertex turns about z, then x, then y.
    return ry * rx * rz;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.at(row, k) * b.at(k, column);
            r.at(row, column) = sum;
        }
    return r;
}

Vec4 operator*(const Mat4& a, const Vec4& v) {
    const float in[4] = {v.x, v.y, v.z, v.w};
    float out[4] = {};
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 4; ++k)
            out[row] += a.at(row, k) * in[k];
    return {out[0], out[1], out[2], out[3]};
}

} // namespace platform
