#pragma once

// Locale: a locale identifier ("en_US", "de_DE"; "-" is read like "_") with the number
// conventions of a small table of locales. A locale outside the table takes the first entry of
// its language, else en_US's.
//
// Locale::current() and Locale::preferredLanguages() are the device's settings: DeviceProfile sets
// them, so set them through it.

#include <string>
#include <vector>

namespace platform {

class Locale {
public:
    explicit Locale(std::string identifier = "en_US");

    static Locale current();
    static void setCurrent(const Locale& locale);
    // The user's languages, most preferred first ("en", "de", "pt-BR"...); never empty.
    static std::vector<std::string> preferredLanguages();
    static void setPreferredLanguages(std::vector<std::string> languages);
    // Test-only: en_US and ["en"] again.
    static void resetCurrent();

    const std::string& identifier() const { return identifier_; }
    // "de" of "de_DE"; "" for an empty identifier.
    std::string languageCode() const;
    // "DE" of "de_DE"; "" when the identifier names no country or region.
    std::string countryCode() const;

    std::string decimalSeparator() const;
    std::string groupingSeparator() const;
    std::string currencyCode() const;   // "USD", "EUR"...
    std::string currencySymbol() const; // "$", "€"...
    // Whether lengths are metric in the locale's region: all but the United States, Liberia and
    // Myanmar (as CLDR's measurement data has it); metric when no region is named.
    bool usesMetricSystem() const;

    friend bool operator==(const Locale& a, const Locale& b) { return a.identifier_ == b.identifier_; }

private:
    std::string identifier_;
};

} // namespace platform
