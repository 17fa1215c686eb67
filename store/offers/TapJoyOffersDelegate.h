#pragma once

// TapJoyOffersDelegate: what the offer wall tells the character status. Both messages are
// optional: the base answers false ("not implemented"), an implementer true.

#include <string>

class TapJoyOffersDelegate {
public:
    virtual ~TapJoyOffersDelegate() = default;
    // Points for the pack with that id were granted.
    virtual bool gotTapJoyPoints(const std::string& packId) {
        (void)packId;
        return false;
    }
    // The user is about to leave for an offer.
    virtual bool tapJoyWillOpenUrl() { return false; }
};
