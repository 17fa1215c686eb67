#pragma once

// QZBalanceAndStock: the add-on store's record of the coin balance and the add-ons owned, as
// the inventory document gives it. A plain value object.

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <optional>
#include <string>

class QZBalanceAndStock : public platform::Object {
public:
    std::string className() const override { return "QZBalanceAndStock"; }

    // The ids owned; an empty list for a stock of one empty text.
    std::optional<platform::Array> addOnStock;
    int gcTotalPurchased = 0;
    int gcBalance = 0;
    int gcAdjust = 0;
    bool pushRewarded = false;
    bool newsletterRewarded = false;
    bool fbLikeRewarded = false;
};
