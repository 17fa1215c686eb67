#pragma once

// QZLocalizationLib: the user's language, as the device profile sets it.

#include "platform/foundation/time/Locale.h"

#include <string>

class QZLocalizationLib {
public:
    // The most preferred language ("en", "pt-BR"...).
    static std::string getUserLanguageSetting();
    // A locale made from that language.
    static platform::Locale getUserLocale();
    static bool isTurkishLanguageSet();
};
