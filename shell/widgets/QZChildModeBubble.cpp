/*
 * Builds a bubble from a background image, a switch and a caption, and passes switch changes on to
 * the app delegate. create must own the object in a shared_ptr before it runs build, because build
 * takes a weak reference to the bubble. A change of the switch goes to childModeChanged and, when
 * the switch is off, on to closeBubble.
 */
#include "shell/widgets/QZChildModeBubble.h"

#include "shell/widgets/QZLabel.h"
#include "shell/VessioAppDelegate.h"
#include "shell/detail/AlertSupport.h"
#include "shell/detail/ScreenImages.h"
#include "shell/detail/WidgetSupport.h"

#include "platform/device/DeviceProfile.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Switch.h"

#include <cmath>
#include <cstdlib>

using shell::detail::byFamily;

namespace {

// Systems before 5.0 drew the bubble's switch wider.
double extraWidth() {
    // atoi stops at the first dot, so "4.3" gives 4 and 10 extra points, while "5.0" gives 5 and
    // none.
    const int major = std::atoi(platform::DeviceProfile::current().systemVersion().c_str());
    return major < 5 ? 10 : 0;
}

} // namespace

std::shared_ptr<QZChildModeBubble>
QZChildModeBubble::create(std::weak_ptr<QZChildModeBubbleDelegate> delegate) {
    auto bubble = std::make_shared<QZChildModeBubble>();
    bubble->delegate_ = std::move(delegate);
    bubble->build();
    return bubble;
}

void QZChildModeBubble::build() {
    auto image = shell::detail::familyImage("childlock_bubble_ipad.png", "childlock_bubble.png");
    const auto imageSize = shell::detail::sizeOf(image);
    const double extra = extraWidth();
    const double margin = byFamily(30.0, 7.0);
    const double top = byFamily(14.0, 7.0);

    auto container =
        std::make_shared<platform::Control>(platform::Rect{0, 0, extra + imageSize.width, imageSize.height});
    auto imageView = platform::ImageView::createWithImage(image);
    imageView->setFrame({0, 0, extra + imageSize.width, imageSize.height});
    container->addSubview(imageView);
    setFrame({0, 0, imageView->frame().size.width, imageView->frame().size.height});

    switch_ = platform::Switch::create();
    const auto switchSize = switch_->frame().size;
    // One margin from the right edge and centred vertically, on whole points: in a 200 by 60 image
    // with no extra, a 79 by 27 switch and a margin of 7 give x = 114 and y = trunc(16.5) = 16.
    switch_->setFrame({std::trunc(extra + imageSize.width - switchSize.width - margin),
                       std::trunc((imageSize.height - switchSize.height) * 0.5), std::trunc(switchSize.width),
                       std::trunc(switchSize.height)});
    // Set before the action is attached, so the starting value does not run childModeChanged.
    switch_->setOn(VessioAppDelegate::getDelegate()->childMode(), false);
    // The bubble owns the switch, so a strong capture here would form a cycle and keep both alive.
    switch_->addAction(platform::ControlEvent::valueChanged, [weak = weakAs<QZChildModeBubble>()] {
        if (auto self = weak.lock())
            self->childModeChanged();
    });
    container->addSubview(switch_);

    // The three margins lie left of the caption, between caption and switch, and right of the
    // switch.
    label_ = QZLabel::create({margin, top, imageView->frame().size.width - switchSize.width - 3 * margin,
                              imageSize.height - 2 * top});
    label_->setText(shell::detail::localized("Child Mode"));
    label_->setTextColor(platform::Color::white());
    label_->setShadowColor(platform::Color::black());
    const double shadow = byFamily(2.0, 1.0);
    label_->setShadowOffset({shadow, shadow});
    label_->setBackgroundColor(platform::Color::clear());
    label_->setTextAlignment(platform::TextAlignment::center);
    label_->setLineBreakMode(platform::LineBreakMode::wordWrap);
    label_->setNumberOfLines(0);
    label_->setFont(platform::Font::boldSystemFont(byFamily(28.0, 17.0)));
    // Comes last because the fit depends on the text, frame, line-break mode and font set above.
    label_->adjustFontSizeToFit();
    container->addSubview(label_);
    addSubview(container);
}

void QZChildModeBubble::childModeChanged() {
    // Keeps the bubble alive to the end of this method, even if closing it drops the last outside
    // reference.
    auto self = shared_from_this();
    const bool on = switch_->isOn();
    VessioAppDelegate::getDelegate()->setChildMode(on);
    if (!on)
        closeBubble();
}

void QZChildModeBubble::closeBubble() {
    if (auto delegate = delegate_.lock())
        delegate->closeAboutBubble();
}
