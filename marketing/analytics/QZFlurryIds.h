#pragma once

// QZFlurryIds: the analytics service's application keys, one for tablets and one for every other
// device.

#include <optional>
#include <string>

class QZFlurryIds {
public:
    static constexpr const char* kPhoneKey = "R8TLD4WPYH2XJE7QAU5B";
    static constexpr const char* kTabletKey = "E2GWJ7TXLQ5UFA9MHZ4Y";

    // The tablet key when the device answers the idiom query with the pad idiom, else the phone
    // key (also where the system cannot tell the device family); nothing where the application
    // has no key.
    static std::optional<std::string> getFlurryId();
};
