/*
 * Stateless helpers that look up pictures and sounds by name and hand back new, configured views;
 * the caller adds them to its own view tree.
 */
#include "minigames/wheel/QZTuftinPopUpParts.h"

#include "scene/animation/SoundAnimation.h"
#include "shell/widgets/QZLabel.h"
#include "shell/foundation/ImageExtras.h"

#include "platform/audio/SoundEffects.h"
#include "platform/device/DeviceProfile.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

namespace wheel_popup {

bool isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

std::shared_ptr<platform::ImageView> pictureAt(const std::string& name, platform::Point center) {
    auto view = platform::ImageView::createWithImage(imageNamed(name));
    // Moves the view without resizing it, so a caller can read its frame next and lay out other
    // parts against it.
    view->setCenter(center);
    return view;
}

std::shared_ptr<QZLabel> messageLabel(const std::string& msg, const MessageStyle& style) {
    auto label = QZLabel::create(style.frame);
    label->setBackgroundColor(platform::Color::clear());
    label->setTextColor(style.text);
    label->setShadowColor(style.shadow);
    label->setShadowOffset(platform::Size{1, 2});
    label->setTextAlignment(platform::TextAlignment::center);
    // Zero means no limit on the number of lines, so a long message can wrap within the frame.
    label->setNumberOfLines(0);
    label->setLineBreakMode(platform::LineBreakMode::wordWrap);
    label->setWesternLanguageFont(platform::Font::withName("GROBOLD", style.westernSize),
                                  platform::Font::boldSystemFont(style.otherSize));
    label->setText(msg);
    // Comes last because the fit depends on the frame, the fonts and the text set above.
    label->adjustFontSizeToFit();
    return label;
}

void playSound(const std::string& name) {
    platform::SoundEffects::shared()->play(SoundAnimation::getSoundPath(name), 1, 0, 1);
}

} // namespace wheel_popup
