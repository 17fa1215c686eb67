#pragma once

// QZFlurryIds: the analytics service's application keys, one for tablets and one for phones.

#include <optional>
#include <string>

class QZFlurryIds {
public:
    static constexpr const char* kPhoneKey = "TFTN4PHONE7Q2K9ZX3B8";
    static constexpr const char* kTabletKey = "TFTN4TABLET5M1W6RC4";

    // The key for the device family; nothing where the application has none.
    static std::optional<std::string> getFlurryId();
};
