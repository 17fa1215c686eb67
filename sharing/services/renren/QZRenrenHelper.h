#pragma once

// QZRenrenHelper: the signature of a Renren API call: the parameters sorted by key, each as
// "key=value" (a value longer than 50 characters cut to its first 50), no separators, the
// application secret appended, MD5 in lower-case hex added as "sig". Pure; any thread.

#include "platform/core/Value.h"

#include <string>

class QZRenrenHelper {
public:
    static constexpr const char* kAppKey = "7d1b04ac93e2f86b5a0c4e17d29f3b68";
    static constexpr const char* kAppSecret = "a94e2c07b6d15f38e0b7c2a4d19f6e53";
    static constexpr std::size_t kSignedValueLimit = 50;

    // Adds "sig" to the string parameters (the signature is not part of its own input).
    static void makeSigFromParams(platform::Dictionary& params);
    static std::string stringMD5(const std::string& text);
};
