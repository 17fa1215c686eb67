#pragma once

// QZSwitchButton: an on/off image toggle. A touch that begins or moves on it toggles it; a
// toggle within 0.5 s of the previous one (or of the switch's creation) is ignored, so a finger
// resting on it does not flicker. Value-changed actions follow a change of state.
//
// Images: "select_ON.png" / "select_OFF.png" for a small button, "item_ON.png" / "item_OFF.png"
// otherwise, with "_iPad" names on a tablet.

#include "platform/ui/views/Control.h"

#include <memory>

namespace platform {
class Image;
class ImageView;
} // namespace platform

class QZSwitchButton : public platform::Control {
public:
    static constexpr double kMinimumToggleInterval = 0.5;

    QZSwitchButton() = default;
    // Off, framed at the origin with the off image and 10 points around it.
    static std::shared_ptr<QZSwitchButton> create(bool smallButton = false);

    bool isOn() const { return on_; }
    // Ignored within kMinimumToggleInterval of the last accepted toggle; otherwise as
    // setOnWithNotification(on, true).
    void setOn(bool on);
    // Stores a changed state and, when notify is set, sends the value-changed actions; the image
    // is refreshed in every case.
    void setOnWithNotification(bool on, bool notify);
    // The image for the current state.
    std::shared_ptr<platform::Image> getImageForStateOn() const;

    bool isSmallButton() const { return smallButton_; }
    double lastSwitchTouch() const { return lastSwitchTouch_; }
    const std::shared_ptr<platform::ImageView>& imageView() const { return img_; }

    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;

private:
    void setUp(bool smallButton);

    bool on_ = false;
    bool smallButton_ = false;
    std::shared_ptr<platform::ImageView> img_;
    double lastSwitchTouch_ = 0;
};
