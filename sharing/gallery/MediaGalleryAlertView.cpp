/*
 * Assembles a small yes-or-no prompt in code: the title fills the upper 40 points of a 200 x 80
 * view, and two buttons of 100 points each share the lower 40. YES opens the stored address, while
 * NO asks the delegate to close the prompt.
 */
#include "sharing/gallery/MediaGalleryAlertView.h"

#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

std::shared_ptr<MediaGalleryAlertView>
MediaGalleryAlertView::initWithTitle(const std::string& title, std::string url,
                                     std::weak_ptr<MediaGalleryAlertViewDelegate> delegate) {
    auto view = std::make_shared<MediaGalleryAlertView>();
    view->setFrame(platform::Rect::make(150, 10, 200, 80));
    view->url_ = std::move(url);
    view->delegate_ = std::move(delegate);
    view->titleLabel_ = platform::Label::create(platform::Rect::make(0, 0, 200, 40));
    view->titleLabel_->setText(title);
    view->titleLabel_->setTextAlignment(platform::TextAlignment::center);
    view->titleLabel_->setTextColor(platform::Color::white());
    view->titleLabel_->setBackgroundColor(platform::Color::clear());
    view->addSubview(view->titleLabel_);
    // The view owns the buttons and the buttons own their actions, so a strong capture here would
    // form a cycle and the view would never be freed.
    std::weak_ptr<MediaGalleryAlertView> weak = view;
    view->yes_ = platform::Button::create(platform::ButtonType::roundedRect, platform::Rect::make(0, 40, 100, 40));
    view->yes_->setTitle("YES", platform::ControlState::normal);
    // Opens the address without telling the delegate, so this action does not itself close the
    // prompt.
    view->yes_->addAction(platform::ControlEvent::touchUpInside, [weak] {
        if (auto self = weak.lock())
            platform::Application::shared().openURL(self->url_);
    });
    view->no_ = platform::Button::create(platform::ButtonType::roundedRect, platform::Rect::make(100, 40, 100, 40));
    view->no_->setTitle("NO", platform::ControlState::normal);
    view->no_->addAction(platform::ControlEvent::touchUpInside, [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        // The delegate is held weakly; if it is already gone, the tap does nothing.
        if (auto delegate = self->delegate_.lock())
            delegate->closeMediaGalleryAlertView();
    });
    view->addSubview(view->yes_);
    view->addSubview(view->no_);
    return view;
}
