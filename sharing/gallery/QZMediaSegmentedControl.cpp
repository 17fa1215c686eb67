/*
 * Builds a row of three image buttons that act as tabs, with one shown as selected. A press and a
 * call to setSelectedIndex both end in selectButton, which stores the index, updates the buttons
 * and sends valueChanged to the control's listeners. The buttons' tags 0 to 2 serve as the tab
 * indexes.
 */
#include "sharing/gallery/QZMediaSegmentedControl.h"

#include "shell/foundation/ImageExtras.h"

#include "platform/core/Format.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageName.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

// Only the origin of the given frame is used; the width is the sum of the button widths and the
// height is that of the first button.
std::shared_ptr<QZMediaSegmentedControl> QZMediaSegmentedControl::initWithFrame(const platform::Rect& frame) {
    auto control = std::make_shared<QZMediaSegmentedControl>();
    const bool ipad =
        platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    control->isIpad_ = ipad;
    // The third button has no title and shows its image alone.
    const char* titles[] = {"Top", "New", nullptr};
    const platform::EdgeInsets insets[] = {ipad ? platform::EdgeInsets{0, 30, 0, 15} : platform::EdgeInsets{0, 14, 0, 7},
                                           ipad ? platform::EdgeInsets{0, 15, 0, 15} : platform::EdgeInsets{0, 7, 0, 7},
                                           {}};
    // The control owns its buttons, so a strong reference in their actions would form a cycle and
    // keep the control alive for good.
    std::weak_ptr<QZMediaSegmentedControl> weak = control;
    double x = 0;
    double height = 0;
    for (int i = 0; i < 3; ++i) {
        auto button = platform::Button::create(platform::ButtonType::custom);
        button->setTag(i);
        // Image names count from 1 while tags count from 0, so tag 0 uses "media-button-1".
        const std::string stem = platform::format("media-button-%d", i + 1);
        auto normal = imageNamed(platform::familyImageName(stem + ".png", ipad, "Ipad"));
        auto pressed = imageNamed(platform::familyImageName(stem + "-press.png", ipad, "Ipad"));
        button->setBackgroundImage(normal, platform::ControlState::normal);
        button->setBackgroundImage(pressed, platform::ControlState::selected);
        // Selected and highlighted together is a state of its own; it gets the pressed image too,
        // so the chosen tab does not change its look while touched.
        button->setBackgroundImage(pressed, platform::ControlState::selected | platform::ControlState::highlighted);
        button->setAdjustsImageWhenHighlighted(false);
        if (titles[i])
            button->setTitle(platform::Bundle::main().localizedString(titles[i]), platform::ControlState::normal);
        auto label = button->titleLabel();
        label->setFont(platform::Font::boldSystemFont(ipad ? 32 : 16));
        label->setNumberOfLines(1);
        label->setAdjustsFontSizeToFitWidth(true);
        label->setShadowOffset({1, 1});
        button->setTitleEdgeInsets(insets[i]);
        button->setTitleColor(platform::Color::grey(0.5), platform::ControlState::normal);
        button->setTitleColor(platform::Color::white(), platform::ControlState::selected);
        button->setTitleColor(platform::Color::white(),
                              platform::ControlState::selected | platform::ControlState::highlighted);
        // Without an image the button takes 100 by 60. If all three were missing, they would sit
        // at x 0, 100 and 200 in a control 300 wide and 60 high.
        const auto size = normal ? normal->size() : platform::Size{100, 60};
        if (i == 0)
            height = size.height;
        button->setFrame(platform::Rect::make(x, 0, size.width, size.height));
        x += size.width;
        button->addAction(platform::ControlEvent::touchDown, [weak](platform::Control& sender) {
            if (auto self = weak.lock())
                self->btnPressed(static_cast<const platform::Button&>(sender));
        });
        control->addSubview(button);
        control->buttons_[static_cast<std::size_t>(i)] = button;
    }
    control->setFrame(platform::Rect::make(frame.origin.x, frame.origin.y, x, height));
    return control;
}

// Setting the index from code also sends valueChanged, so a listener that calls this from its
// handler would start the cycle again.
void QZMediaSegmentedControl::setSelectedIndex(int index) {
    selectedSegmentIndex_ = index;
    selectButton(index);
}

void QZMediaSegmentedControl::btnPressed(const platform::Button& button) {
    selectButton(static_cast<int>(button.tag()));
}

void QZMediaSegmentedControl::selectButton(int index) {
    // A listener may drop the last reference to the control while handling the event.
    auto keepAlive = shared_from_this();
    selectedSegmentIndex_ = index;
    // An index outside 0 to 2 is still stored and announced, but the buttons keep their previous
    // look.
    if (index >= 0 && index <= 2) {
        for (int i = 0; i < 3; ++i)
            buttons_[static_cast<std::size_t>(i)]->setSelected(i == index);
    }
    // Sent even if the index is unchanged, so pressing the current tab again notifies the
    // listeners too.
    sendActionsForControlEvents(platform::ControlEvent::valueChanged);
}
