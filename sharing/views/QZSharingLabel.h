#pragma once

// QZSharingLabel: the share views' message label: white, bold, centred, as many lines as needed,
// wrapped by words, drawn over a soft black shadow. Main thread only.

#include "shell/widgets/QZLabel.h"

#include <memory>
#include <string>

class QZSharingLabel : public QZLabel {
public:
    // Font size 28 (tablet) / 20 (phone).
    static std::shared_ptr<QZSharingLabel> create(const platform::Rect& frame);
    static std::shared_ptr<QZSharingLabel> create(const platform::Rect& frame, double fontSize);
    explicit QZSharingLabel(const platform::Rect& frame = {}, double fontSize = 20);

    void drawTextInRect(platform::Context& context, const platform::Rect& rect) override;
    // Sets the text, then the largest font up to the preferred size that fits the frame.
    void updateTextWithFontSizeAdjustment(const std::string& text);
};
