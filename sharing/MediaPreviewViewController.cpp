/*
 * Builds a black screen with a close button and hands the closing over to its delegate, which is
 * held weakly; once the delegate is gone, the button does nothing.
 */
#include "sharing/MediaPreviewViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"

std::shared_ptr<MediaPreviewViewController>
MediaPreviewViewController::initWithDelegate(std::weak_ptr<MediaPreviewViewControllerDelegate> delegate) {
    auto screen = std::make_shared<MediaPreviewViewController>();
    screen->delegate_ = std::move(delegate);
    return screen;
}

void MediaPreviewViewController::close() {
    // The delegate may drop the last reference to this screen during closeMediaView(), so it is
    // held until the call returns.
    auto keepAlive = shared_from_this();
    if (auto d = delegate())
        d->closeMediaView();
}

void MediaPreviewViewController::loadView() {
    const auto size = platform::Screen::mainScreen().bounds().size;
    auto root = platform::View::create({0, 0, size.width, size.height});
    root->setBackgroundColor(platform::Color::black());
    closeButton_ = platform::Button::create(platform::ButtonType::roundedRect, {10, 10, 80, 40});
    closeButton_->setTitle(platform::Bundle::main().localizedString(kCloseTitle),
                           platform::ControlState::normal);
    // The screen owns the button and the button keeps this action, so a strong capture would be a
    // cycle that keeps both alive.
    std::weak_ptr<MediaPreviewViewController> weak =
        std::static_pointer_cast<MediaPreviewViewController>(shared_from_this());
    closeButton_->addAction(platform::ControlEvent::touchUpInside, [weak] {
        if (auto self = weak.lock())
            self->close();
    });
    root->addSubview(closeButton_);
    setView(root);
}
