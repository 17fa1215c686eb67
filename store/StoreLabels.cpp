/*
 * Builds a ready-styled label for the store's screens; the caller sets the text and adds it to a
 * view.
 */
#include "store/StoreLabels.h"

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/views/Label.h"

std::shared_ptr<platform::Label> StoreLabels::shadowedTitle(const platform::Rect& frame, double fontSize) {
    auto label = platform::Label::create(frame);
    label->setFont(platform::Font::boldSystemFont(fontSize));
    label->setTextColor(platform::Color::white());
    label->setShadowColor(platform::Color::black());
    label->setShadowOffset({1, 1});
    label->setBackgroundColor(platform::Color::clear());
    label->setNumberOfLines(2);
    // This floor counts only with the width fitting below; a fontSize of 10 leaves nothing to
    // shrink.
    label->setMinimumFontSize(10);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setTextAlignment(platform::TextAlignment::center);
    return label;
}
