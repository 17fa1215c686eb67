#pragma once

// LocaleEnvironment: the user's languages and locale from the desktop's variables, as a POSIX
// program finds them, applied to a device profile (which otherwise starts in English, en_US, so
// tests see the same device on every machine):
//  - the languages from LANGUAGE (a colon list), else from the first set of LC_ALL, LC_MESSAGES,
//    LANG; LANGUAGE is ignored when the messages locale is set to "C" or "POSIX";
//  - the locale (dates, numbers) from the first set of LC_ALL, LC_TIME, LANG.
// An empty variable counts as unset. "de_DE.UTF-8" gives the language "de" and the locale
// "de_DE"; "en_GB" the language "en-GB", "pt_PT" "pt-PT", Chinese "zh-Hans" or "zh-Hant" by
// region. Entries that are not locale names ("C", "../x", "") are skipped; with none left the
// language is "en" and the locale "en_US". Texts the bundle lacks in a language fall back to
// English there (Bundle::localizationOrder). Stateless; any thread.
//
//   DeviceProfile device(kind);
//   LocaleEnvironment::apply(device, LocaleEnvironment::processEnvironment());
//   DeviceProfile::setCurrent(device);

#include "platform/device/DeviceProfile.h"

#include <functional>
#include <optional>
#include <string>

namespace platform {

class LocaleEnvironment {
public:
    // A variable's value; nothing when unset.
    using Lookup = std::function<std::optional<std::string>(const char* name)>;

    static void apply(DeviceProfile& device, const Lookup& lookup);
    // This process's variables (getenv).
    static Lookup processEnvironment();
};

} // namespace platform
