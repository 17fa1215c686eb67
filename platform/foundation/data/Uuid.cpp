/*
 * Makes version 4 UUID text from sixteen bytes and checks the shape of such text. The bytes come
 * from OpenSSL, or from a seeded generator when one is installed; the pointer to that generator is
 * shared state, reached under one mutex.
 */
#include "platform/foundation/data/Uuid.h"

#include "platform/core/Random.h"
#include "platform/foundation/data/Crypto.h"

#include <openssl/rand.h>

#include <cctype>
#include <memory>
#include <mutex>
#include <random>

namespace platform {

namespace {

// The seeded generator setSeed installs; none draws from the system.
std::shared_ptr<DefaultRandom>& seeded() {
    static std::shared_ptr<DefaultRandom> random;
    return random;
}

std::mutex& seededMutex() {
    static std::mutex mutex;
    return mutex;
}

} // namespace

void Uuid::setSeed(std::optional<std::uint64_t> seed) {
    std::lock_guard lock(seededMutex());
    seeded() = seed ? std::make_shared<DefaultRandom>(*seed) : nullptr;
}

std::string Uuid::generate() {
    Data bytes(16);
    std::shared_ptr<DefaultRandom> random;
    {
        std::lock_guard lock(seededMutex());
        // Copying the shared_ptr under the lock keeps the generator alive while it is used below,
        // even if setSeed replaces it meanwhile.
        random = seeded();
    }
    if (random) {
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(random->uniform(256));
    } else if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        // The system pool failing is near impossible; a less strong source still keeps ids unique.
        std::random_device device;
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(device());
    }
    // These two bytes start at hex digits 12 and 16: 0xAB here turns into 0x4B, and 0xFF at byte 8
    // into 0xBF.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    std::string hex = Crypto::hex(bytes, Crypto::HexCase::Upper);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) +
           "-" + hex.substr(20);
}

bool Uuid::isValid(std::string_view text) {
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The version and variant digits are not checked, so hex digits of any value pass in their
        // places.
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

} // namespace platform
