#pragma once

// QZPurchaseManager: the store's purchase manager, made on first use and registered as the
// store's transaction observer. Until the store is built it only exists.

#include "platform/core/Object.h"

#include <memory>
#include <string>

class QZPurchaseManager : public platform::Object {
public:
    std::string className() const override { return "QZPurchaseManager"; }

    // Made on first use; kept in StoreGlobals.
    static std::shared_ptr<QZPurchaseManager> sharedManager();
};
