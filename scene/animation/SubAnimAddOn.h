#pragma once

// SubAnimAddOn: what sorting add-ons by depth needs of an add-on of the add-on store. The frame
// depth messages are optional: the defaults answer "not implemented".

#include <optional>
#include <string>

class SubAnimAddOn {
public:
    virtual ~SubAnimAddOn() = default;

    virtual std::string addOnId() const = 0;
    virtual int zIndex() const = 0;

    // Keeps the depth the add-on has in the current frame.
    virtual bool setZIndexForFrame(int zIndex) { (void)zIndex; return false; }
    virtual std::optional<int> zIndexForFrame() const { return std::nullopt; }
};
