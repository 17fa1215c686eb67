#pragma once

// QZTextField: a text field whose text sits 8 points in from either side, centred vertically.

#include "platform/ui/text/TextField.h"

#include <memory>

class QZTextField : public platform::TextField {
public:
    static constexpr double kSideInset = 8;

    explicit QZTextField(const platform::Rect& frame = {});
    static std::shared_ptr<QZTextField> create(const platform::Rect& frame = {});

    // (8, 0, bounds width - 16, bounds height); the width never goes below 0.
    platform::Rect textRectForBounds(const platform::Rect& bounds) const override;
    platform::Rect editingRectForBounds(const platform::Rect& bounds) const override;
};
