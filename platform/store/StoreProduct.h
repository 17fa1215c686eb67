#pragma once

// StoreProduct: a product the store offers: its id, title, price and the locale its price is
// shown in. An immutable value handed out by products requests. Thread-safe to read.

#include "platform/core/Object.h"
#include "platform/foundation/time/Locale.h"

#include <memory>
#include <string>

namespace platform {

class StoreProduct final : public Object {
public:
    StoreProduct(std::string productIdentifier, std::string localizedTitle, double price, Locale priceLocale)
        : productIdentifier_(std::move(productIdentifier)), localizedTitle_(std::move(localizedTitle)),
          price_(price), priceLocale_(std::move(priceLocale)) {}

    const std::string& productIdentifier() const { return productIdentifier_; }
    const std::string& localizedTitle() const { return localizedTitle_; }
    double price() const { return price_; }
    const Locale& priceLocale() const { return priceLocale_; }

    std::string className() const override { return "SKProduct"; }

private:
    std::string productIdentifier_;
    std::string localizedTitle_;
    double price_;
    Locale priceLocale_;
};

} // namespace platform
