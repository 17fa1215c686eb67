/*
 * Chooses fonts by the user's language setting and shrinks text to the label's frame. Each fitting
 * starts from the preferred size and not from the last fitted one, so a label can grow back when
 * its text gets shorter.
 */
#include "shell/widgets/QZLabel.h"

#include "shell/foundation/QZLocalizationLib.h"
#include "shell/foundation/StringExtras.h"

#include "platform/ui/UiState.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace {

bool languageStartsWithAny(std::initializer_list<std::string_view> prefixes) {
    const std::string language = QZLocalizationLib::getUserLanguageSetting();
    for (std::string_view prefix : prefixes) {
        // Only the beginning is compared, so "zh" and "zh-Hans" both match "zh".
        if (std::string_view(language).starts_with(prefix))
            return true;
    }
    return false;
}

} // namespace

// The base class is constructed first, so font() already has a value when the preferred size is
// read.
QZLabel::QZLabel(const platform::Rect& frame) : Label(frame), preferredFontSize_(font().pointSize()) {}

std::shared_ptr<QZLabel> QZLabel::create(const platform::Rect& frame) {
    return std::make_shared<QZLabel>(frame);
}

void QZLabel::setFont(const platform::Font& font) {
    Label::setFont(font);
    preferredFontSize_ = font.pointSize();
}

void QZLabel::setWesternLanguageFont(const platform::Font& western, const platform::Font& other) {
    setFont(isWesternLanguage() ? western : other);
}

bool QZLabel::isWesternLanguage() {
    return !languageStartsWithAny({"zh", "ko", "ja", "ar", "ru"});
}

bool QZLabel::isHanCharacterBasedLanguage() {
    return languageStartsWithAny({"zh", "ko", "ja"});
}

void QZLabel::adjustFontSizeToFit() {
    if (text().empty())
        return;
    const platform::TextMeasurer& measurer = platform::uiTextMeasurer();
    const platform::Size size = frame().size;
    const platform::Font start = font().withSize(preferredFontSize_);
    platform::Font fitted = computeMaxFontSizeForFont(text(), start, size, lineBreakMode(), measurer);
    if (lineBreakMode() == platform::LineBreakMode::wordWrap && !isHanCharacterBasedLanguage())
        fitted = computeMaxFontSizeForFontConstrainedWordsToWidth(text(), fitted, size.width, measurer);
    if (fitted.pointSize() != font().pointSize()) {
        // setFont records the fitted size as preferred, so the old value is put back afterwards: a
        // 32 point font fitted to 20 starts from 32 again next time.
        setFont(fitted);
        preferredFontSize_ = start.pointSize();
    }
}
