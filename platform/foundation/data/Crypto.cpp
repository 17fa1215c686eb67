/*
 * Hashes, authenticates and text-encodes byte buffers through OpenSSL, holding no state between
 * calls. The text and byte overloads of a digest both pass a pointer and a size to one static
 * helper, and the keyed pair does the same. When the library call fails, those helpers return
 * empty data instead of throwing. Decoding first turns its input into padded standard base64, so
 * OpenSSL's decoder sees a single form whichever alphabet was asked for.
 */
#include "platform/foundation/data/Crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>

namespace platform {

static Data digest(const EVP_MD* md, const void* bytes, std::size_t size) {
    // Sized for the largest digest OpenSSL has, then cut to the length it reports: 20 bytes for
    // SHA-1, 16 for MD5.
    Data out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_Digest(bytes, size, out.data(), &length, md, nullptr) != 1)
        return {};
    out.resize(length);
    return out;
}

Data Crypto::sha1(std::string_view text) {
    return digest(EVP_sha1(), text.data(), text.size());
}
Data Crypto::sha1(const Data& bytes) {
    return digest(EVP_sha1(), bytes.data(), bytes.size());
}
Data Crypto::md5(std::string_view text) {
    return digest(EVP_md5(), text.data(), text.size());
}
Data Crypto::md5(const Data& bytes) {
    return digest(EVP_md5(), bytes.data(), bytes.size());
}

static Data hmac(const void* key, std::size_t keySize, const void* message, std::size_t messageSize) {
    Data out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    // An empty key is legal in HMAC; OpenSSL wants a non-null pointer for it.
    static const unsigned char kEmpty = 0;
    if (!HMAC(EVP_sha1(), keySize ? key : &kEmpty, static_cast<int>(keySize),
              static_cast<const unsigned char*>(messageSize ? message : &kEmpty), messageSize, out.data(),
              &length))
        return {};
    out.resize(length);
    return out;
}

Data Crypto::hmacSha1(const Data& key, const Data& message) {
    return hmac(key.data(), key.size(), message.data(), message.size());
}

Data Crypto::hmacSha1(std::string_view key, std::string_view message) {
    return hmac(key.data(), key.size(), message.data(), message.size());
}

std::string Crypto::hex(const Data& bytes, HexCase hexCase) {
    const char* digits = hexCase == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High half first, so the byte 0x3f becomes "3f".
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0f]);
    }
    return out;
}

std::string Crypto::base64Encode(const Data& bytes, Base64Alphabet alphabet, Padding padding) {
    // Four characters for each started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock appends. Four bytes need 4 * (6 / 3) + 1 = 9; the call reports 8, and the
    // resize drops the NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    if (alphabet == Base64Alphabet::UrlSafe) {
        std::replace(out.begin(), out.end(), '+', '-');
        std::replace(out.begin(), out.end(), '/', '_');
    }
    // On an empty string the search gives npos, which wraps to 0 when one is added, so nothing is
    // erased.
    if (padding == Padding::None)
        out.erase(out.find_last_not_of('=') + 1);
    return out;
}

std::optional<Data> Crypto::base64Decode(std::string_view text, Base64Alphabet alphabet) {
    const char c62 = alphabet == Base64Alphabet::UrlSafe ? '-' : '+';
    const char c63 = alphabet == Base64Alphabet::UrlSafe ? '_' : '/';
    std::size_t end = text.size();
    std::size_t pad = 0;
    // At most two "=" are taken off. A third stays in the text and is refused below as a character
    // outside the alphabet.
    while (end > 0 && text[end - 1] == '=' && pad < 2) {
        --end;
        ++pad;
    }
    // Padding, when present, completes the last group of four exactly.
    if (pad && text.size() % 4 != 0)
        return std::nullopt;
    std::string standard;
    standard.reserve(end + 3);
    for (std::size_t i = 0; i < end; ++i) {
        char c = text[i];
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (c == c62)
            c = '+';
        else if (c == c63)
            c = '/';
        else if (!plain)
            return std::nullopt;
        standard.push_back(c);
    }
    // One leftover character carries six bits, less than a byte. Two or three carry one or two
    // bytes: "QQ" has rest 2, so missing is 2, "QQ==" decodes to three bytes and two are cut,
    // leaving "A".
    std::size_t rest = standard.size() % 4;
    if (rest == 1)
        return std::nullopt;
    std::size_t missing = rest ? 4 - rest : 0;
    standard.append(missing, '=');
    if (standard.empty())
        return Data{};
    Data out(standard.size() / 4 * 3);
    int decoded = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(standard.data()),
                                  static_cast<int>(standard.size()));
    if (decoded < 0)
        return std::nullopt;
    // EVP_DecodeBlock counts the zero bytes that padding stands for.
    out.resize(static_cast<std::size_t>(decoded) - missing);
    return out;
}

} // namespace platform
