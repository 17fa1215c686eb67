#pragma once

// QZPurchaseTransaction: one entry of the virtual-currency log: which pack changed which item by
// how much, when, and the balance after. Entries stay in the status until the server took them.

#include "platform/core/Object.h"
#include "platform/foundation/data/Coding.h"

#include <memory>
#include <string>

class QZPurchaseTransaction : public platform::Object, public platform::Coding {
public:
    QZPurchaseTransaction() = default;
    // Stamped with the current time (milliseconds since 1970, "%.0f").
    QZPurchaseTransaction(std::string objectId, std::string objectType, int amount);

    std::string className() const override { return "QZPurchaseTransaction"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;

    // "ts,type,oid,amount,balance": two entries with equal descriptions are the same entry.
    std::string getDescription() const;

    const std::string& oid() const { return oid_; }
    const std::string& ts() const { return ts_; }
    const std::string& type() const { return type_; }
    int amount() const { return amount_; }
    int balance() const { return balance_; }
    void setBalance(int balance) { balance_ = balance; }

private:
    std::string oid_;
    std::string ts_;
    std::string type_;
    int amount_ = 0;
    int balance_ = 0;
};
