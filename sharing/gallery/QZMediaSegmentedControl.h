#pragma once

// QZMediaSegmentedControl: the gallery's three tabs (Top, New, the user's list) as picture
// buttons side by side; a touch down on one selects it and sends value-changed. The control is as
// wide as its three pictures and as high as the first. Main thread only.

#include "platform/graphics/Geometry.h"
#include "platform/ui/views/Control.h"

#include <array>
#include <memory>

namespace platform {
class Button;
}

class QZMediaSegmentedControl : public platform::Control {
public:
    static std::shared_ptr<QZMediaSegmentedControl> initWithFrame(const platform::Rect& frame);

    int selectedSegmentIndex() const { return selectedSegmentIndex_; }
    void setSelectedIndex(int index);
    void btnPressed(const platform::Button& button);
    // 0, 1 or 2 selects exactly that tab; any other index changes no button. Sends value-changed.
    void selectButton(int index);
    void doHighlight(int index) { selectButton(index); }
    const std::array<std::shared_ptr<platform::Button>, 3>& buttons() const { return buttons_; }

    std::string className() const override { return "QZMediaSegmentedControl"; }

private:
    std::array<std::shared_ptr<platform::Button>, 3> buttons_;
    int selectedSegmentIndex_ = 0;
    bool isIpad_ = false;
};
