#pragma once

// The graphics library's types, for headers that only name them.

namespace platform {

struct AffineTransform;
struct Color;
struct EdgeInsets;
struct FontAlias;
struct FontMetrics;
struct Point;
struct Rect;
struct Size;
struct TextLine;
struct TextLayoutOptions;
struct TextStyle;
class Context;
class FixedTextMeasurer;
class Font;
class Image;
class PangoTextMeasurer;
class TextLayout;
class TextMeasurer;

} // namespace platform
