/*
 * Builds a dimming view with a running spinner, sized to the screen's current orientation at the
 * moment of the call.
 */
#include "shell/overlays/QZActivityVeil.h"

#include "shell/QZBaseViewController.h"

#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/View.h"

std::shared_ptr<platform::View> QZActivityVeil::make() {
    const auto size = QZBaseViewController::currentOrientationScreenSize();
    auto veil = platform::View::create(platform::Rect::make(0, 0, size.width, size.height));
    veil->setBackgroundColor(platform::Color::black());
    veil->setOpaque(false);
    veil->setAlpha(0.7);
    auto spinner = platform::ActivityIndicator::create(platform::ActivityIndicatorStyle::whiteLarge);
    // Half the veil's size is its centre in its own coordinates, which a subview's position is
    // given in.
    spinner->setCenter(platform::Point{size.width / 2, size.height / 2});
    spinner->startAnimating();
    veil->addSubview(spinner);
    return veil;
}
