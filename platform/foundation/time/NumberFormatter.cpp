/*
 * Formats a double by letting printf round it to the maximum number of fraction digits, then
 * reworking that text: spare zeros are trimmed, thousands grouped, and the locale's separators and
 * currency symbol put in. Choosing a style or locale resets both fraction limits, so set custom
 * limits afterwards.
 */
#include "platform/foundation/time/NumberFormatter.h"

#include "platform/foundation/detail/LocaleTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace platform {

NumberFormatter::NumberFormatter(Style style, Locale locale) : style_(style), locale_(std::move(locale)) {
    applyStyleDefaults();
}

void NumberFormatter::setNumberStyle(Style style) {
    style_ = style;
    applyStyleDefaults();
}

void NumberFormatter::setLocale(const Locale& locale) {
    locale_ = locale;
    applyStyleDefaults();
}

void NumberFormatter::setMinimumFractionDigits(int digits) {
    // The limits stay within 0 to 15 with minimum <= maximum. The limit being set wins and pulls
    // the other along: a minimum of 5 raises a maximum of 3 to 5.
    minimumFractionDigits_ = std::clamp(digits, 0, 15);
    maximumFractionDigits_ = std::max(maximumFractionDigits_, minimumFractionDigits_);
}

void NumberFormatter::setMaximumFractionDigits(int digits) {
    maximumFractionDigits_ = std::clamp(digits, 0, 15);
    minimumFractionDigits_ = std::min(minimumFractionDigits_, maximumFractionDigits_);
}

void NumberFormatter::applyStyleDefaults() {
    if (style_ == Style::Currency) {
        const auto& c = detail::conventionsFor(locale_.languageCode(), locale_.countryCode());
        // Equal limits fix the number of decimals, so dollars show "5.00" and yen "5".
        minimumFractionDigits_ = maximumFractionDigits_ = c.currencyFractionDigits;
    } else {
        minimumFractionDigits_ = 0;
        maximumFractionDigits_ = 3;
    }
}

std::string NumberFormatter::stringFromNumber(double number) const {
    if (std::isnan(number))
        return "NaN";
    const auto& c = detail::conventionsFor(locale_.languageCode(), locale_.countryCode());
    if (std::isinf(number))
        return number < 0 ? "-∞" : "∞";

    // printf rounds the exact binary value, which sends exact ties to even.
    std::vector<char> buffer(400);
    // The largest double has 309 integer digits; with a point, 15 decimals and the terminator that
    // is 326 characters, which fits the buffer. The sign is left out here and decided after
    // rounding.
    std::snprintf(buffer.data(), buffer.size(), "%.*f", maximumFractionDigits_, std::fabs(number));
    std::string digits(buffer.data());
    std::string integer = digits.substr(0, digits.find('.'));
    std::string fraction = digits.find('.') == std::string::npos ? "" : digits.substr(digits.find('.') + 1);
    // With limits 0 and 3, "1.500" shrinks to "1.5" and "2.000" to "2"; the minimum stops the
    // trimming.
    while (static_cast<int>(fraction.size()) > minimumFractionDigits_ && !fraction.empty() &&
           fraction.back() == '0')
        fraction.pop_back();
    bool zero = integer.find_first_not_of('0') == std::string::npos &&
                fraction.find_first_not_of('0') == std::string::npos;

    std::string grouped;
    for (std::size_t i = 0; i < integer.size(); ++i) {
        // Counts the digits still to come: in "1234" three remain at index 1, giving "1,234".
        if (usesGrouping_ && i > 0 && (integer.size() - i) % 3 == 0)
            grouped += c.groupingSeparator;
        grouped.push_back(integer[i]);
    }
    std::string amount = grouped;
    if (!fraction.empty())
        amount += std::string(c.decimalSeparator) + fraction;

    // Judged on the rounded digits, so -0.0004 at three decimals prints "0" and not "-0".
    std::string sign = number < 0 && !zero ? "-" : "";
    if (style_ == Style::Currency)
        return sign + std::string(c.currencyPrefix) + amount + std::string(c.currencySuffix);
    return sign + amount;
}

} // namespace platform
