#pragma once

// QZShadowLabel: white bold text that shrinks to its width, drawn with a soft dark shadow
// (offset (0, 1), blur 3, black at 0.8).

#include "platform/ui/views/Label.h"

#include <memory>

class QZShadowLabel : public platform::Label {
public:
    static constexpr int kDefaultFontSize = 18;

    explicit QZShadowLabel(const platform::Rect& frame = {}, int fontSize = kDefaultFontSize);
    static std::shared_ptr<QZShadowLabel> create(const platform::Rect& frame = {},
                                                 int fontSize = kDefaultFontSize);

    void drawTextInRect(platform::Context& context, const platform::Rect& rect) override;
};
