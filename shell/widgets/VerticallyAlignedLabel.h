#pragma once

// VerticallyAlignedLabel: a label whose text sits at the top, middle or bottom of its bounds.

#include "platform/ui/views/Label.h"

#include <memory>

class VerticallyAlignedLabel : public platform::Label {
public:
    enum class VerticalAlignment { top = 0, middle = 1, bottom = 2 };

    explicit VerticallyAlignedLabel(const platform::Rect& frame = {});
    static std::shared_ptr<VerticallyAlignedLabel> create(const platform::Rect& frame = {});

    VerticalAlignment verticalAlignment() const { return verticalAlignment_; }
    void setVerticalAlignment(VerticalAlignment alignment);

    // The plain text rectangle moved to the top, the middle or the bottom of bounds.
    platform::Rect textRectForBounds(const platform::Rect& bounds, int numberOfLines) const override;
    // Draws in the text rectangle's rows, across the whole width so the text alignment holds.
    void drawTextInRect(platform::Context& context, const platform::Rect& rect) override;

private:
    VerticalAlignment verticalAlignment_ = VerticalAlignment::middle;
};
