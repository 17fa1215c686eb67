/*
 * Turns environment variables into a list of language tags and one locale identifier, and hands
 * both to a device profile. The values come through a lookup function, so a caller can supply its
 * own in place of the process's. A value is first taken apart and checked, and the tag or
 * identifier is then built from the checked parts alone.
 */
#include "platform/device/LocaleEnvironment.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace platform {

namespace {

// A POSIX locale name taken apart: "de_DE.UTF-8@euro" is language "de", region "DE".
struct LocaleName {
    std::string language;
    std::string region;
};

// True for empty text, so callers check the length as well. The cast is needed because the ctype
// tests are undefined for negative char values, which bytes above 127 can be.
bool allOf(std::string_view text, int (*test)(int)) {
    for (const char c : text)
        if (!test(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Nothing for "C", "POSIX" and anything that is not language[_REGION][.codeset][@modifier]:
// the parts become file names (".lproj" folders), so nothing else gets through.
std::optional<LocaleName> parseLocaleName(std::string_view name) {
    name = name.substr(0, name.find_first_of(".@"));
    const auto separator = name.find('_');
    const std::string_view language = name.substr(0, separator);
    const std::string_view region = separator == std::string_view::npos ? "" : name.substr(separator + 1);
    // The length check turns away "C" (one letter) and "POSIX" (five).
    if (language.size() < 2 || language.size() > 3 || !allOf(language, [](int c) { return std::isalpha(c); }))
        return std::nullopt;
    const bool letters = region.size() == 2 && allOf(region, [](int c) { return std::isalpha(c); });
    const bool digits = region.size() == 3 && allOf(region, [](int c) { return std::isdigit(c); });
    // A separator must be followed by a region: "de" passes, "de_" does not. Three digits are a
    // region too, as in "es_419".
    if (separator != std::string_view::npos && !letters && !digits)
        return std::nullopt;
    LocaleName parsed;
    for (const char c : language)
        parsed.language.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    for (const char c : region)
        parsed.region.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return parsed;
}

// The device's name of the language: the language alone, but for the regional variants a
// device lists apart.
std::string languageTag(const LocaleName& name) {
    // "zh_HK" gives "zh-Hant" and "zh_SG" gives "zh-Hans"; a bare "zh" has no region to decide by
    // and stays "zh".
    if (name.language == "zh" && !name.region.empty())
        return name.region == "TW" || name.region == "HK" || name.region == "MO" ? "zh-Hant" : "zh-Hans";
    if ((name.language == "en" && name.region == "GB") || (name.language == "pt" && name.region == "PT"))
        return name.language + "-" + name.region;
    return name.language;
}

std::string localeIdentifierOf(const LocaleName& name) {
    return name.region.empty() ? name.language : name.language + "_" + name.region;
}

} // namespace

LocaleEnvironment::Lookup LocaleEnvironment::processEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value)
            return std::nullopt;
        // Copied, since a later change to the environment may overwrite what getenv points to.
        return std::string(value);
    };
}

void LocaleEnvironment::apply(DeviceProfile& device, const Lookup& lookup) {
    const auto variable = [&lookup](const char* name) -> std::optional<std::string> {
        auto value = lookup(name);
        if (value && value->empty())
            value.reset();
        return value;
    };
    const auto firstOf = [&variable](std::initializer_list<const char*> names) -> std::optional<std::string> {
        for (const char* name : names)
            if (auto value = variable(name))
                return value;
        return std::nullopt;
    };
    // The first non-empty variable decides even if its value does not parse: with LC_ALL=C and
    // LANG=de_DE, LANG is not consulted.
    const auto messages = firstOf({"LC_ALL", "LC_MESSAGES", "LANG"});
    const auto time = firstOf({"LC_ALL", "LC_TIME", "LANG"});

    std::vector<std::string> languages;
    const auto add = [&languages](const std::string& tag) {
        if (std::find(languages.begin(), languages.end(), tag) == languages.end())
            languages.push_back(tag);
    };
    const bool plainC = messages && (*messages == "C" || *messages == "POSIX");
    if (const auto list = variable("LANGUAGE"); list && !plainC) {
        std::string_view rest = *list;
        // "de_AT:de:en_GB" gives "de", then "de" again, which add drops, then "en-GB".
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            if (const auto name = parseLocaleName(rest.substr(0, colon)))
                add(languageTag(*name));
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    // Also reached when LANGUAGE was set but held no usable entry.
    if (languages.empty() && messages)
        if (const auto name = parseLocaleName(*messages))
            add(languageTag(*name));
    device.setPreferredLanguages(std::move(languages));

    const auto timeName = time ? parseLocaleName(*time) : std::nullopt;
    device.setLocaleIdentifier(timeName ? localeIdentifierOf(*timeName) : "en_US");
}

} // namespace platform
