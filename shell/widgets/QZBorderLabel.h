#pragma once

// QZBorderLabel: white, bold, centred text with a coloured outline: the text is stroked in the
// border colour first and filled in the text colour on top.

#include "shell/widgets/QZLabel.h"

#include "platform/graphics/Color.h"

#include <memory>

class QZBorderLabel : public QZLabel {
public:
    // Clear background, white centred text, bold 32 points (40 on a tablet), a border of 5 points
    // (10 on a tablet) in a light slate blue.
    explicit QZBorderLabel(const platform::Rect& frame = {});
    static std::shared_ptr<QZBorderLabel> create(const platform::Rect& frame = {});

    double borderSize() const { return borderSize_; }
    void setBorderSize(double size);
    platform::Color borderColor() const { return borderColor_; }
    void setBorderColor(platform::Color color);

    void drawTextInRect(platform::Context& context, const platform::Rect& rect) override;

private:
    double borderSize_ = 5;
    platform::Color borderColor_ = platform::Color::rgba(0.568, 0.647, 0.717, 1);
};
