/*
 * Splits locale identifiers into language and region and uses the pair to find number conventions
 * in a fixed table. The separator and currency getters repeat that lookup on each call, so a
 * Locale stores nothing but its identifier. The static functions read and write the current locale
 * and preferred languages in the shared environment, holding its mutex.
 */
#include "platform/foundation/time/Locale.h"

#include "platform/foundation/detail/Environment.h"
#include "platform/foundation/detail/LocaleTable.h"

#include <cctype>

namespace platform {

namespace detail {

// Plain spaces (not no-break ones) separate amount and symbol, so texts compare as typed.
constexpr LocaleConventions kLocales[] = {
    {"en_US", ".", ",", "USD", "$", "$", "", 2},    {"en_GB", ".", ",", "GBP", "£", "£", "", 2},
    {"en_CA", ".", ",", "CAD", "$", "$", "", 2},    {"en_AU", ".", ",", "AUD", "$", "$", "", 2},
    {"de_DE", ",", ".", "EUR", "€", "", " €", 2},   {"fr_FR", ",", " ", "EUR", "€", "", " €", 2},
    {"es_ES", ",", ".", "EUR", "€", "", " €", 2},   {"it_IT", ",", ".", "EUR", "€", "", " €", 2},
    {"pt_BR", ",", ".", "BRL", "R$", "R$ ", "", 2}, {"ja_JP", ".", ",", "JPY", "¥", "¥", "", 0},
};

// Looks for language and region together, then for the language alone, then settles for en_US.
// Table order therefore matters: "en" with "NZ" gets en_US, the first English entry, and "de" with
// "AT" gets de_DE. The comparison is exact, so pass a lowercase language and an uppercase region,
// as languageCode() and countryCode() return them. The substr offsets need entries with a
// two-letter language and one separator. The reference points into the static table and stays
// valid.
const LocaleConventions& conventionsFor(std::string_view language, std::string_view country) {
    for (const auto& entry : kLocales)
        if (entry.identifier.substr(0, 2) == language && entry.identifier.substr(3) == country)
            return entry;
    for (const auto& entry : kLocales)
        if (entry.identifier.substr(0, 2) == language)
            return entry;
    return kLocales[0];
}

} // namespace detail

namespace {

// The subtags of an identifier: language, then an optional 4-letter script, then the region.
std::vector<std::string> subtags(const std::string& identifier) {
    // "zh-Hant_TW" gives "zh", "Hant", "TW".
    std::vector<std::string> out;
    std::string current;
    for (char c : identifier) {
        if (c == '_' || c == '-') {
            out.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    // Pushing the last piece unconditionally means the result has at least one element, even for
    // an empty identifier, which languageCode() relies on when it calls front().
    out.push_back(current);
    return out;
}

const detail::LocaleConventions& conventions(const Locale& locale) {
    return detail::conventionsFor(locale.languageCode(), locale.countryCode());
}

} // namespace

Locale::Locale(std::string identifier) : identifier_(std::move(identifier)) {}

Locale Locale::current() {
    auto& env = detail::environment();
    std::lock_guard lock(env.mutex);
    // Until a locale is set, or after resetCurrent(), this falls back to en_US.
    return env.currentLocale.value_or(Locale("en_US"));
}

void Locale::setCurrent(const Locale& locale) {
    auto& env = detail::environment();
    std::lock_guard lock(env.mutex);
    env.currentLocale = locale;
}

std::vector<std::string> Locale::preferredLanguages() {
    auto& env = detail::environment();
    std::lock_guard lock(env.mutex);
    return env.preferredLanguages;
}

void Locale::setPreferredLanguages(std::vector<std::string> languages) {
    // An empty list becomes English, which keeps the promise that preferredLanguages() has at
    // least one entry.
    if (languages.empty())
        languages = {"en"};
    auto& env = detail::environment();
    std::lock_guard lock(env.mutex);
    env.preferredLanguages = std::move(languages);
}

void Locale::resetCurrent() {
    auto& env = detail::environment();
    std::lock_guard lock(env.mutex);
    env.currentLocale.reset();
    env.preferredLanguages = {"en"};
}

std::string Locale::languageCode() const {
    // Lowercased so that "DE_de" finds the same table entry as "de_DE".
    std::string language = subtags(identifier_).front();
    for (char& c : language)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return language;
}

bool Locale::usesMetricSystem() const {
    const auto region = countryCode();
    // An empty region differs from all three codes and so counts as metric.
    return region != "US" && region != "LR" && region != "MM";
}

std::string Locale::countryCode() const {
    auto parts = subtags(identifier_);
    // Starts after the language and takes the first subtag shaped like a region: two letters or
    // three digits. "zh_Hant_TW" skips the four-letter script and gives "TW"; "es-419" gives
    // "419".
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        bool letters = part.size() == 2 && std::isalpha(static_cast<unsigned char>(part[0])) &&
                       std::isalpha(static_cast<unsigned char>(part[1]));
        bool digits = part.size() == 3 && std::isdigit(static_cast<unsigned char>(part[0])) &&
                      std::isdigit(static_cast<unsigned char>(part[1])) &&
                      std::isdigit(static_cast<unsigned char>(part[2]));
        if (letters || digits) {
            std::string region = part;
            for (char& c : region)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return region;
        }
    }
    return {};
}

std::string Locale::decimalSeparator() const {
    return std::string(conventions(*this).decimalSeparator);
}
std::string Locale::groupingSeparator() const {
    return std::string(conventions(*this).groupingSeparator);
}
std::string Locale::currencyCode() const {
    return std::string(conventions(*this).currencyCode);
}
std::string Locale::currencySymbol() const {
    return std::string(conventions(*this).currencySymbol);
}

} // namespace platform
