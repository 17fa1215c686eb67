#include "scene/toys/QZMicWarningPopup.h"

#include "shell/foundation/ImageExtras.h"
#include "shell/widgets/QZLabel.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

using platform::Rect;

namespace {

constexpr const char* kCloseKey = "closePopup";
// The bubble's body ends where its tail begins, at this share of the picture's height.
constexpr double kBubbleBodyShare = 0.82;

platform::Size sizeOf(const std::shared_ptr<platform::Image>& image) {
    return image ? image->size() : platform::Size{};
}

} // namespace

std::shared_ptr<QZMicWarningPopup> QZMicWarningPopup::initWithState(int state) {
    auto popup = std::make_shared<QZMicWarningPopup>();
    popup->build(state);
    return popup;
}

void QZMicWarningPopup::build(int state) {
    currentState_ = state;
    const Rect screen = platform::Screen::mainScreen().bounds();
    setFrame(screen);
    setBackgroundColor(platform::Color::clear());

    auto backImage = imageNamed("mic_popup.png");
    background_ = platform::ImageView::createWithImage(backImage);
    background_->setFrame(Rect{{0, 0}, sizeOf(backImage)});
    background_->setCenter({screen.size.width / 2, screen.size.height / 2});
    background_->setUserInteractionEnabled(true);
    addSubview(background_);
    const platform::Size back = background_->bounds().size;

    auto buttonImage = imageNamed("mic_popup_button.png");
    const platform::Size buttonSize = sizeOf(buttonImage);
    button_ = platform::Button::create(
        platform::ButtonType::custom,
        Rect{{back.width - buttonSize.width, back.height - buttonSize.height}, buttonSize});
    button_->setBackgroundImage(buttonImage, platform::ControlState::normal);
    button_->setTitle(platform::Bundle::main().localizedString(state == 0 ? "OK" : "FIX IT"),
                      platform::ControlState::normal);
    button_->setTitleColor(platform::Color::rgb255(21, 126, 251, 1), platform::ControlState::normal);
    auto title = button_->titleLabel();
    title->setFont(platform::Font::boldSystemFont(17));
    title->setAdjustsFontSizeToFitWidth(true);
    button_->setTitleEdgeInsets({0, 10, 0, 10});
    // The weak capture: the button lives inside the popup, which must not keep itself alive.
    button_->addAction(platform::ControlEvent::touchDown, [weak = weak_from_this()] {
        if (auto self = std::static_pointer_cast<QZMicWarningPopup>(weak.lock()))
            self->buttonPressed();
    });
    background_->addSubview(button_);

    // A PNG: the round face's corners are clear, so the bubble's border shows past them.
    auto iconImage = imageNamed("mic_character_icon.png");
    auto icon = platform::ImageView::createWithImage(iconImage);
    icon->setFrame(Rect{{6, 6}, sizeOf(iconImage)});
    background_->addSubview(icon);
    if (state == 1) {
        auto crossImage = imageNamed("mic_popup_cross.png");
        cross_ = platform::ImageView::createWithImage(crossImage);
        cross_->setFrame(Rect{{6, 6}, sizeOf(crossImage)});
        background_->addSubview(cross_);
    }

    // The message stays inside the bubble's body, as far above its bottom edge as below its top:
    // as tall as the face it would reach the border (the picture's body is shorter than the face
    // is low), and a long message (German) would sit on it rather than shrink.
    const Rect iconFrame = icon->frame();
    const double bodyBottom = std::floor(back.height * kBubbleBodyShare);
    const double labelHeight = std::min(iconFrame.size.height, bodyBottom - 2 * iconFrame.origin.y);
    label_ = QZLabel::create(Rect{{iconFrame.origin.x + iconFrame.size.width + 10, iconFrame.origin.y},
                                  {back.width / 3, labelHeight}});
    label_->setFont(platform::Font::withName("HelveticaNeue-Light", 15));
    label_->setLineBreakMode(platform::LineBreakMode::wordWrap);
    label_->setNumberOfLines(0);
    label_->setTextAlignment(platform::TextAlignment::center);
    label_->setBackgroundColor(platform::Color::clear());
    label_->setText(
        platform::Bundle::main().localizedString(state == 0 ? kFirstStartMessage : kDeniedMessage));
    label_->adjustFontSizeToFit();
    background_->addSubview(label_);

    // Retains the popup until it fires, as a delayed request does.
    auto self = std::static_pointer_cast<QZMicWarningPopup>(shared_from_this());
    platform::RunLoop::main().performAfterDelay(
        self, kAutoCloseDelay, [self] { self->closePopup(); }, kCloseKey);
}

void QZMicWarningPopup::buttonPressed() {
    auto self = shared_from_this();
    auto delegate = delegate_.lock();
    if (delegate && delegate->micPopupButtonPressed())
        platform::RunLoop::main().cancelPreviousPerformRequests(this, kCloseKey);
}

void QZMicWarningPopup::closePopup() {
    if (currentState_ != 1)
        return;
    auto self = shared_from_this();
    auto delegate = delegate_.lock();
    if (delegate && delegate->closeMicPopup())
        platform::RunLoop::main().cancelPreviousPerformRequests(this, kCloseKey);
}

void QZMicWarningPopup::touchesBegan(const platform::TouchSet&, const platform::Event&) {
    closePopup();
}
