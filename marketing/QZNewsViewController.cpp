/*
 * Builds the news screen in code and reports its end. The button leads to close, which dismisses
 * the screen and then tells the shared news object, so the screen itself needs no delegate.
 */
#include "marketing/QZNewsViewController.h"

#include "marketing/QZNews.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

std::shared_ptr<QZNewsViewController> QZNewsViewController::create(std::shared_ptr<QZNewsItem> item) {
    auto screen = std::make_shared<QZNewsViewController>();
    screen->item_ = std::move(item);
    return screen;
}

void QZNewsViewController::loadView() {
    const auto size = platform::Screen::mainScreen().bounds().size;
    auto root = platform::View::create(platform::Rect::make(0, 0, size.width, size.height));
    root->setBackgroundColor(platform::Color::white());
    auto title = platform::Label::create(platform::Rect::make(20, 60, size.width - 40, 40));
    // A screen made without an item, or with an untitled one, shows an empty title.
    title->setText(item_ ? item_->newsTitle().value_or("") : std::string());
    root->addSubview(title);
    closeButton_ = platform::Button::create(platform::ButtonType::custom);
    closeButton_->setFrame(platform::Rect::make(size.width - 50, 10, 40, 40));
    closeButton_->setTitle("X", platform::ControlState::normal);
    // The screen owns the button and the button owns its action, so a strong capture would keep
    // the screen alive forever.
    auto weak = std::weak_ptr<QZNewsViewController>(std::static_pointer_cast<QZNewsViewController>(shared_from_this()));
    closeButton_->addAction(platform::ControlEvent::touchUpInside, [weak] {
        if (auto self = weak.lock())
            self->close();
    });
    root->addSubview(closeButton_);
    setView(root);
}

void QZNewsViewController::close() {
    // A second tap during the dismissal is ignored, so the news object is told once.
    if (closing_)
        return;
    closing_ = true;
    auto self = shared_from_this();
    dismissViewControllerAnimated(false, [] { QZNews::sharedNews()->newsScreenDidClose(); });
}
