#pragma once

// QZSpecialOffer, the inventory's offer: the add-on the store offers specially, archived under
// "addOnId". A plain value object. The class keeps the name stored archives carry.

#include "platform/core/Object.h"
#include "platform/foundation/data/Coding.h"

#include <optional>
#include <string>

class QZSpecialOffer : public platform::Object, public platform::Coding {
public:
    static void registerArchiveClasses();

    std::string className() const override { return "QZSpecialOffer"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;

    std::optional<std::string> addOnId;
};
