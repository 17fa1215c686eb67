#pragma once

// StoreSimulatorConfig: what the store simulator offers and how it settles payments: the
// catalogue (id, title, price, price locale, consumable or not) and the outcome of payments
// (purchased, failed with a code, or left purchasing) with its delay. Manual runs set it in
// "config.json" of the store folder:
//
//   {"products": [{"id": "com.example.small", "price": 0.99, "locale": "en_US",
//                  "kind": "consumable", "title": "Small pack"}],
//    "outcome": "purchased", "code": 2, "delay": 1.0}
//
// Every key is optional; what is left out keeps its default. Without a file: the five toothpaste
// and unlock products of both device families and the two no-ads upgrades, in "en_US", payments
// purchased after 1 s. Plain values; thread-compatible.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct StoreCatalogueProduct {
    std::string productIdentifier;
    double price = 0;
    std::string locale = "en_US";
    bool consumable = true;
    std::string title;
};

// How the store settles one payment.
struct PaymentOutcome {
    enum class Kind { Purchased, Failed, Purchasing };
    Kind kind = Kind::Purchased;
    std::int64_t code = 0; // the error code of a failed payment (2: cancelled)
    double delay = 0;      // seconds on the clock before it is settled

    static PaymentOutcome purchased(double delay = 0) { return {Kind::Purchased, 0, delay}; }
    static PaymentOutcome failed(std::int64_t code, double delay = 0) { return {Kind::Failed, code, delay}; }
    // Left purchasing until the test (or a later run) settles it.
    static PaymentOutcome purchasing() { return {Kind::Purchasing, 0, 0}; }
    friend bool operator==(const PaymentOutcome&, const PaymentOutcome&) = default;
};

class StoreSimulatorConfig {
public:
    static constexpr const char* kFileName = "config.json";

    std::vector<StoreCatalogueProduct> products;
    PaymentOutcome outcome = PaymentOutcome::purchased(1.0);

    static StoreSimulatorConfig defaults();
    // The folder's "config.json", or the defaults when there is none; nothing, with one line
    // naming the file in `error`, for a file that cannot be read, is not JSON or has wrong types.
    static std::optional<StoreSimulatorConfig> read(const std::string& folder, std::string& error);
    // The same for a text; `error` says what is wrong without naming a file.
    static std::optional<StoreSimulatorConfig> parse(std::string_view text, std::string& error);
};

} // namespace platform
