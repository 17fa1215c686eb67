#include "sharing/services/renren/QZRenrenHelper.h"

#include "platform/core/Utf16.h"
#include "platform/foundation/data/Crypto.h"

#include <algorithm>

void QZRenrenHelper::makeSigFromParams(platform::Dictionary& params) {
    params.erase("sig");
    auto keys = params.keys();
    std::ranges::sort(keys);
    std::string text;
    for (const auto& key : keys) {
        std::string value = params.get(key).asString();
        // Characters, not bytes: a cut never splits one.
        if (platform::utf16Length(value) > kSignedValueLimit)
            value = platform::utf16Substring(value, 0, kSignedValueLimit);
        text += key + "=" + value;
    }
    text += kAppSecret;
    params.set("sig", stringMD5(text));
}

std::string QZRenrenHelper::stringMD5(const std::string& text) {
    // Up to the first NUL, as a C string is hashed.
    return platform::Crypto::hex(platform::Crypto::md5(std::string_view(text.c_str())));
}
