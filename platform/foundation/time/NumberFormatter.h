#pragma once

// NumberFormatter: numbers as text in a locale's conventions (see Locale for the table).
//
//   NumberFormatter(NumberFormatter::Style::Currency, Locale("en_US")).stringFromNumber(0.99); // "$0.99"
//   NumberFormatter(NumberFormatter::Style::Currency, Locale("de_DE")).stringFromNumber(0.99); // "0,99 €"
//   NumberFormatter(NumberFormatter::Style::Decimal, Locale("de_DE")).stringFromNumber(1234.5); // "1.234,5"
//
// Decimal style shows up to 3 fraction digits, currency style the currency's own (2, or 0 for
// yen). Rounding is to the nearest, ties to even; a result of zero is never negative.

#include "platform/foundation/time/Locale.h"

#include <string>

namespace platform {

class NumberFormatter {
public:
    enum class Style { Decimal, Currency };

    explicit NumberFormatter(Style style = Style::Decimal, Locale locale = Locale::current());

    Style numberStyle() const { return style_; }
    void setNumberStyle(Style style);
    const Locale& locale() const { return locale_; }
    void setLocale(const Locale& locale);
    int minimumFractionDigits() const { return minimumFractionDigits_; }
    void setMinimumFractionDigits(int digits);
    int maximumFractionDigits() const { return maximumFractionDigits_; }
    void setMaximumFractionDigits(int digits);
    bool usesGroupingSeparator() const { return usesGrouping_; }
    void setUsesGroupingSeparator(bool uses) { usesGrouping_ = uses; }

    std::string stringFromNumber(double number) const;

private:
    // Style and locale set the fraction digits, as a new formatter of that style would have them.
    void applyStyleDefaults();

    Style style_;
    Locale locale_;
    int minimumFractionDigits_ = 0;
    int maximumFractionDigits_ = 3;
    bool usesGrouping_ = true;
};

} // namespace platform
