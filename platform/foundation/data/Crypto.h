#pragma once

// Crypto: the digests, message authentication and base64 the system signs and encodes with,
// through OpenSSL's libcrypto. Every function is pure and safe on any thread.
//
//   std::string sig = Crypto::hex(Crypto::sha1(fields + salt)); // 40 lower-case hex digits
//   std::string id = Crypto::base64Encode(bytes, Crypto::Base64Alphabet::UrlSafe, Crypto::Padding::None);

#include "platform/core/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Crypto {
public:
    static Data sha1(std::string_view text);
    static Data sha1(const Data& bytes);
    static Data md5(std::string_view text);
    static Data md5(const Data& bytes);
    static Data hmacSha1(const Data& key, const Data& message);
    static Data hmacSha1(std::string_view key, std::string_view message);

    enum class HexCase { Lower, Upper };
    // Two digits per byte, no separators.
    static std::string hex(const Data& bytes, HexCase hexCase = HexCase::Lower);

    // Standard: RFC 4648 "+/"; UrlSafe: RFC 4648 section 5, "-_" in their place.
    enum class Base64Alphabet { Standard, UrlSafe };
    enum class Padding { With, None };
    // No line breaks.
    static std::string base64Encode(const Data& bytes, Base64Alphabet alphabet = Base64Alphabet::Standard,
                                    Padding padding = Padding::With);
    // Padding is optional. Nothing for a character outside the alphabet (white space included),
    // a misplaced "=", or a length no encoder produces.
    static std::optional<Data> base64Decode(std::string_view text,
                                            Base64Alphabet alphabet = Base64Alphabet::Standard);
};

} // namespace platform
