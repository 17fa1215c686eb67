#pragma once

// PlaceholderViewController: what the program shows until the scene exists: a coloured
// background, the title "Tuftin", a button that counts its taps in a label and a square that
// follows a drag.

#include "platform/ui/ViewController.h"

#include <memory>

namespace platform {
class Button;
class Label;
class View;
} // namespace platform

class PlaceholderViewController final : public platform::ViewController {
public:
    static constexpr const char* kButtonTitle = "Tap me";

    void loadView() override;

    int tapCount() const { return taps_; }
    std::shared_ptr<platform::Label> titleLabel() const { return title_; }
    std::shared_ptr<platform::Label> statusLabel() const { return status_; }
    std::shared_ptr<platform::Button> button() const { return button_; }
    std::shared_ptr<platform::View> draggable() const { return draggable_; }

private:
    void tapped();

    int taps_ = 0;
    std::shared_ptr<platform::Label> title_;
    std::shared_ptr<platform::Label> status_;
    std::shared_ptr<platform::Button> button_;
    std::shared_ptr<platform::View> draggable_;
};
