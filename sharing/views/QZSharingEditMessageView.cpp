#include "sharing/views/QZSharingEditMessageView.h"

#include "platform/ui/Button.h"

namespace {

constexpr double kButtonWidth = 220;
constexpr double kButtonHeight = 44;
constexpr unsigned kActionOk = 2;

} // namespace

void QZSharingEditMessageView::loadViewWithFrame(const platform::Rect& frame) {
    QZSharingView::loadViewWithFrame(frame);
    if (okButton_)
        return;
    okButton_ = platform::Button::create(platform::ButtonType::roundedRect,
                                         platform::Rect::make(0, contentTop(), kButtonWidth, kButtonHeight));
    okButton_->setTitle("OK", platform::ControlState::normal);
    okButton_->addAction(platform::ControlEvent::touchUpInside, [this] { fireAction(kActionOk); });
    addSubview(okButton_);
    setCloseButtonTop(contentTop() + kButtonHeight + 10);
    setCloseButtonShown(true);
}
