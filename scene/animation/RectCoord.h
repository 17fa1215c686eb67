#pragma once

// RectCoord: where an overlay frame stands, in points of the coordinate table it came from, with
// its depth. Parsed from one line of a coordinate file:
//   "x,y,width,height[,zIndex]"  numbers as the platform reads them (leading blanks skipped, a
//                                field that does not begin with a number is 0, trailing text
//                                ignored); a negative width or height becomes 0
//   "def"                        useDefault, all numbers 0
//   anything else                all zero

#include "platform/graphics/Geometry.h"

#include <string_view>

class RectCoord {
public:
    RectCoord() = default;
    RectCoord(float x, float y, float width, float height, int zIndex = 0)
        : x_(x), y_(y), width_(width), height_(height), zIndex_(zIndex) {}
    static RectCoord initWithString(std::string_view line);

    platform::Rect getRect() const { return platform::Rect::make(x_, y_, width_, height_); }
    // For the recorder: halved on a retina phone, else as it is.
    platform::Rect getRect4Rec() const;
    // For the share preview of a phone.
    platform::Rect getRect4Preview() const;
    // Stretched to a 568-point-tall screen; unchanged on others.
    static platform::Rect getUpscaledRect(const platform::Rect& rect);

    float x() const { return x_; }
    void setX(float x) { x_ = x; }
    float y() const { return y_; }
    void setY(float y) { y_ = y; }
    float width() const { return width_; }
    void setWidth(float width) { width_ = width; }
    float height() const { return height_; }
    void setHeight(float height) { height_ = height; }
    int zIndex() const { return zIndex_; }
    void setZIndex(int zIndex) { zIndex_ = zIndex; }
    bool useDefault() const { return useDefault_; }
    void setUseDefault(bool useDefault) { useDefault_ = useDefault; }

    friend bool operator==(const RectCoord&, const RectCoord&) = default;

private:
    float x_ = 0;
    float y_ = 0;
    float width_ = 0;
    float height_ = 0;
    int zIndex_ = 0;
    bool useDefault_ = false;
};
