#pragma once

// QZRateThisAppCommentTextField: the rate dialog's comment text, a text view under its own name.
// Main thread only.

#include "platform/ui/text/TextView.h"

class QZRateThisAppCommentTextField : public platform::TextView {
public:
    using TextView::TextView;
    static std::shared_ptr<QZRateThisAppCommentTextField> create(const platform::Rect& frame = {}) {
        return std::make_shared<QZRateThisAppCommentTextField>(frame);
    }
    std::string className() const override { return "QZRateThisAppCommentTextField"; }
};
