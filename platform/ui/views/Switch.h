#pragma once

// Switch: an on/off control of a fixed size (51 x 31 points). A tap toggles it and sends
// value-changed; setOn changes it without sending anything.

#include "platform/graphics/Color.h"
#include "platform/ui/views/Control.h"

#include <memory>

namespace platform {

class Switch : public Control {
public:
    static constexpr Size kSize{51, 31};

    explicit Switch(const Rect& frame = {});
    static std::shared_ptr<Switch> create(const Rect& frame = {});

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    Color onTintColor() const { return onTint_; }
    void setOnTintColor(Color color);

    // The size stays fixed; only the position follows.
    void setFrame(const Rect& frame) override;
    void draw(Context& context, const Rect& rect) override;

protected:
    void endTracking(const Touch* touch, const Event* event) override;

private:
    bool on_ = false;
    Color onTint_ = Color::rgb255(76, 217, 100);
};

} // namespace platform
