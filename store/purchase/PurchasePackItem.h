#pragma once

// PurchasePackItem: one item line of a pack: the item id ("toothpaste", "allItems",
// "unlockAllPuzzles"), its amount and an optional text shown instead of the number. Archived
// with the keys "n", "a" and "at" (the pending-pack file holds them). A plain value object.

#include "platform/core/Object.h"
#include "platform/foundation/data/Coding.h"

#include <optional>
#include <string>

class PurchasePackItem : public platform::Object, public platform::Coding {
public:
    PurchasePackItem() = default;
    PurchasePackItem(std::string name, int amount, std::optional<std::string> amountText = std::nullopt);

    std::string className() const override { return "PurchasePackItem"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) override;
    // An item without a string name stands for nothing and decodes as nil.
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
    // "PurchasePackItem [name=%@, amount=%d, amountText=%@]".
    std::string description() const override;

    const std::string& name() const { return name_; }
    int amount() const { return amount_; }
    const std::optional<std::string>& amountText() const { return amountText_; }

private:
    std::string name_;
    int amount_ = 0;
    std::optional<std::string> amountText_;
};
