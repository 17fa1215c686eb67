/*
 * Shows a centred message, with or without a picture behind it, and closes on a tap. The factory
 * creates the view and then builds its parts in order: picture, label, covering button. A tap
 * reaches closeMe, which detaches the view and then informs the weakly held delegate.
 */
#include "shell/overlays/QZTapAlertView.h"

#include "shell/detail/WidgetSupport.h"

#include "platform/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <cmath>

using platform::Rect;

std::shared_ptr<QZTapAlertView> QZTapAlertView::create(const Rect& frame, const std::string& message,
                                                       std::shared_ptr<platform::Image> backImage,
                                                       std::optional<platform::Color> textColor,
                                                       platform::Point textOffset) {
    // The view must be owned by a shared_ptr before build runs, because build takes weak_from_this
    // for the button's action.
    auto view = std::make_shared<QZTapAlertView>();
    view->build(frame, message, std::move(backImage), textColor, textOffset);
    return view;
}

void QZTapAlertView::build(const Rect& frame, const std::string& message,
                           std::shared_ptr<platform::Image> backImage,
                           std::optional<platform::Color> textColor, platform::Point textOffset) {
    setFrame(frame);
    platform::Size area = frame.size;
    if (backImage) {
        // The size is read before the picture is moved into its image view; afterwards backImage
        // is empty.
        area = backImage->size();
        auto background = platform::ImageView::createWithImage(std::move(backImage));
        centerView(*background, frame);
        addSubview(background);
    }
    // A 300 by 200 picture gives the label a 270 by 180 area, which leaves a margin on each side.
    area = {std::round(area.width * 0.9), std::round(area.height * 0.9)};

    auto label = platform::Label::create(Rect{{0, 0}, area});
    label->setText(message);
    label->setMinimumFontSize(8);
    label->setTextAlignment(platform::TextAlignment::center);
    label->setFont(platform::Font::boldSystemFont(shell::detail::byFamily(30.0, 15.0)));
    label->setBackgroundColor(platform::Color::clear());
    label->setTextColor(textColor.value_or(platform::Color::white()));
    label->setNumberOfLines(3);
    centerView(*label, frame);
    // The offset is applied after centring, because centerView replaces the origin and would wipe
    // out an earlier shift.
    label->setFrame(label->frame().offsetBy(textOffset.x, textOffset.y));
    addSubview(label);

    // Added last, so it lies over the picture and the label and takes their touches.
    auto closer = platform::Button::create(platform::ButtonType::custom, frame);
    closer->addAction(platform::ControlEvent::touchUpInside, [weak = weak_from_this()] {
        if (auto self = std::static_pointer_cast<QZTapAlertView>(weak.lock()))
            self->closeMe();
    });
    addSubview(closer);
}

// A 275 by 100 view in a 320 by 480 frame goes to x 23 (22.5 rounded up) and y 190. Its size stays
// as it was.
void QZTapAlertView::centerView(platform::View& view, const Rect& frame) {
    const Rect current = view.frame();
    view.setFrame(Rect{{std::round((frame.size.width - current.size.width) / 2),
                        std::round((frame.size.height - current.size.height) / 2)},
                       current.size});
}

void QZTapAlertView::closeMe() {
    if (closed_)
        return;
    // Set before the view is removed and the delegate called, so a closeMe made from either of
    // them returns at once.
    closed_ = true;
    // The superview may hold the last reference: stay alive until the delegate has been told.
    const auto self = std::static_pointer_cast<QZTapAlertView>(shared_from_this());
    removeFromSuperview();
    if (auto delegate = delegate_.lock())
        delegate->tapAlertViewDidClose(*self);
}
