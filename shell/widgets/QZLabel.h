#pragma once

// QZLabel: a label that picks its font by the user's language and shrinks its text to fit.
// setFont records the font's size as the preferred size, which every fitting starts again from.
//
// Fitting (adjustFontSizeToFit): the preferred size shrinks until the text fits the frame with
// the label's line-break mode; with word wrap it then shrinks until every single word fits the
// width, except in Chinese, Korean and Japanese, whose lines break between characters anyway.
// Sizes are measured with the UI's text measurer.

#include "platform/ui/views/Label.h"

#include <memory>

class QZLabel : public platform::Label {
public:
    explicit QZLabel(const platform::Rect& frame = {});
    static std::shared_ptr<QZLabel> create(const platform::Rect& frame = {});

    void setFont(const platform::Font& font) override;
    // The first font for western languages, else the second.
    void setWesternLanguageFont(const platform::Font& western, const platform::Font& other);

    // False for languages beginning "zh", "ko", "ja", "ar" or "ru".
    static bool isWesternLanguage();
    // True for languages beginning "zh", "ko" or "ja".
    static bool isHanCharacterBasedLanguage();

    void adjustFontSizeToFit();

    double preferredFontSize() const { return preferredFontSize_; }
    void setPreferredFontSize(double size) { preferredFontSize_ = size; }

private:
    // The label's starting font, so a fitting before any setFont starts from it (not from 0).
    double preferredFontSize_;
};
