/*
 * Builds the native grid screen from the shared grid's items and passes its events to a weakly
 * held delegate. create fills in the state that loadView draws from, so screens are made through
 * it. Closing dismisses the screen first and notifies the delegate when that completes. A tapped
 * link goes either to the system or to the delegate, depending on canShowExternalLinks_.
 */
#include "marketing/QZAppsGridViewController.h"

#include "marketing/QZAppsGrid.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

std::shared_ptr<QZAppsGridViewController>
QZAppsGridViewController::create(std::weak_ptr<QZAppsGridViewControllerDelegate> delegate, bool canShowExternalLinks) {
    auto grid = std::make_shared<QZAppsGridViewController>();
    grid->delegate_ = std::move(delegate);
    grid->canShowExternalLinks_ = canShowExternalLinks;
    // The list is copied once, so a grid that changes later does not alter this screen.
    grid->items_ = QZAppsGrid::sharedAppsGrid()->gridItems();
    return grid;
}

void QZAppsGridViewController::loadView() {
    const auto size = platform::Screen::mainScreen().bounds().size;
    auto root = platform::View::create(platform::Rect::make(0, 0, size.width, size.height));
    root->setBackgroundColor(platform::Color::white());
    // Rows are 30 high and 40 apart, so the third starts at 60 + 2 * 40 = 140; the first begins
    // below the close button, which ends at 50.
    double y = 60;
    for (const auto& item : items_) {
        auto label = platform::Label::create(platform::Rect::make(20, y, size.width - 40, 30));
        label->setText(item);
        root->addSubview(label);
        y += 40;
    }
    auto closeButton = platform::Button::create(platform::ButtonType::custom);
    closeButton->setFrame(platform::Rect::make(size.width - 50, 10, 40, 40));
    closeButton->setTitle("X", platform::ControlState::normal);
    // The screen owns the view and so the button; a strong capture in the action would close a
    // reference cycle.
    auto weak = weakAs<QZAppsGridViewController>();
    closeButton->addAction(platform::ControlEvent::touchUpInside, [weak] {
        if (auto self = weak.lock())
            self->close();
    });
    root->addSubview(closeButton);
    setView(root);
}

void QZAppsGridViewController::close() {
    // A second tap during the animated dismissal would otherwise dismiss and notify twice. The
    // flag is not reset, so a screen closes once.
    if (closing_)
        return;
    closing_ = true;
    auto delegate = delegate_;
    // Captures the delegate, not the screen, so the notice does not depend on the screen still
    // being alive.
    dismissViewControllerAnimated(true, [delegate] {
        if (auto d = delegate.lock())
            d->appGridDidClose();
    });
}

void QZAppsGridViewController::openLink(const std::string& url) {
    auto self = sharedAs<QZAppsGridViewController>();
    if (!canShowExternalLinks_) {
        // The screen goes along so the delegate can act on it; with the delegate gone, the link is
        // simply dropped.
        if (auto delegate = delegate_.lock())
            delegate->appGridDidPreventLinkOpenWithUrl(url, self);
        return;
    }
    platform::Application::shared().openURL(url);
}

void QZAppsGridViewController::didFailToLoad() {
    auto self = sharedAs<QZAppsGridViewController>();
    // The returned bool is ignored here: the native screen has no alert of its own to fall back
    // on.
    if (auto delegate = delegate_.lock())
        delegate->appGridDidFailToLoad(self);
}
