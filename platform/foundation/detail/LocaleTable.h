#pragma once

// Number conventions of the locales the system formats for.

#include <string_view>

namespace platform::detail {

struct LocaleConventions {
    std::string_view identifier;
    std::string_view decimalSeparator;
    std::string_view groupingSeparator;
    std::string_view currencyCode;
    std::string_view currencySymbol;
    // Currency written as prefix + number ("$0.99", "R$ 0,99") or number + suffix ("0,99 €").
    std::string_view currencyPrefix;
    std::string_view currencySuffix;
    int currencyFractionDigits;
};

// The entry for an identifier (normalized to "ll_CC"), else the first of its language, else en_US.
const LocaleConventions& conventionsFor(std::string_view language, std::string_view country);

} // namespace platform::detail
