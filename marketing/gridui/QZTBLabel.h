#pragma once

// QZTBLabel: the marketing library's self-fitting label, the shell's QZLabel under the library's
// own name: both fitting loops take one point at a time and stop at 1 point, so a text that never
// fits ends there. Main thread only.

#include "shell/widgets/QZLabel.h"

class QZTBLabel : public QZLabel {
public:
    using QZLabel::QZLabel;
    static std::shared_ptr<QZTBLabel> create(const platform::Rect& frame = {}) {
        return std::make_shared<QZTBLabel>(frame);
    }
    std::string className() const override { return "QZTBLabel"; }
};
