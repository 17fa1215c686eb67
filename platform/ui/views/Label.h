#pragma once

// Label: text in a font (any name the app uses, through the font alias table), colour, alignment,
// number of lines (1 by default; 0 for as many as fit) and line-break mode (tail truncation by
// default), drawn centred vertically in the bounds, with an optional hard shadow.
//
// With adjustsFontSizeToFitWidth the text is drawn at the largest size, not above the font's
// and not below minimumFontSize, at which it fits: on one line in the width for a one-line
// label, else in the bounds within numberOfLines. Sizes are measured with uiTextMeasurer().
// Subclasses change how text is drawn by overriding drawTextInRect and textRectForBounds.

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {

struct TextStyle;

class Label : public View {
public:
    explicit Label(const Rect& frame = {});
    static std::shared_ptr<Label> create(const Rect& frame = {});

    const std::string& text() const { return text_; }
    virtual void setText(std::string text);
    const Font& font() const { return font_; }
    virtual void setFont(const Font& font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode);
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    // 0: down to 1 point.
    double minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(double size);
    // Clear (no shadow) by default; the offset is (0, -1) as the platform's.
    Color shadowColor() const { return shadowColor_; }
    void setShadowColor(Color color);
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size offset);

    // The font the text is drawn with: font(), or the size it shrinks to.
    Font fittedFont() const;
    // Where the text sits: at the bounds' origin, as large as the text laid out in the bounds
    // with that many lines (0: any number).
    virtual Rect textRectForBounds(const Rect& bounds, int numberOfLines) const;
    // Draws the text centred vertically in rect.
    virtual void drawTextInRect(Context& context, const Rect& rect);
    // The drawing style: fittedFont(), colour, alignment, line-break mode and lines.
    TextStyle textStyle() const;

    void draw(Context& context, const Rect& rect) override;
    Size sizeThatFits(Size size) const override;

private:
    std::string text_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::left;
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::tailTruncation;
    bool adjustsFontSize_ = false;
    double minimumFontSize_ = 0;
    Color shadowColor_ = Color::clear();
    Size shadowOffset_{0, -1};

    struct FitCache {
        std::string text;
        Font font;
        Size size;
        int lines = 0;
        double minimum = 0;
        const void* measurer = nullptr;
        double fitted = 0;
        bool valid = false;
    };
    mutable FitCache fitCache_;
};

} // namespace platform
