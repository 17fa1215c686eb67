/*
 * Every answer comes from the first of the platform's preferred languages, read afresh on each
 * call and not cached.
 */
#include "shell/foundation/QZLocalizationLib.h"

std::string QZLocalizationLib::getUserLanguageSetting() {
    return platform::Locale::preferredLanguages().front();
}

platform::Locale QZLocalizationLib::getUserLocale() {
    return platform::Locale(getUserLanguageSetting());
}

bool QZLocalizationLib::isTurkishLanguageSet() {
    return getUserLanguageSetting() == "tr";
}
