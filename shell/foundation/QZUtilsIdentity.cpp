// QZUtils: the installation id, its short form, and the scrambled vendor and advertising ids.

#include "shell/foundation/QZUtils.h"

#include "shell/foundation/QZKeychainItemWrapper.h"
#include "shell/net/QZURLUtils.h"
#include "shell/detail/ShellState.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Utf16.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/foundation/data/Uuid.h"
#include "platform/security/DeviceIdentity.h"

#include <algorithm>
#include <array>
#include <cstdint>

using platform::Log;

namespace {

// Filler positions, applied from the last to the first.
constexpr std::array<std::size_t, 11> kFillerPositions{2, 3, 5, 7, 11, 14, 17, 19, 23, 29, 31};

// createUIDFromOldUID XORs byte i with entry i, so a 48-byte text uses the first 48 entries.
// Changing an entry or the order changes the form of new ids, while ids already stored keep the
// old one.
constexpr std::array<std::uint8_t, 60> kScrambleKey{
    0x3c, 0x7e, 0x19, 0xa0, 0x5b, 0x2f, 0x84, 0xd6, 0xe1, 0xc9, 0x73, 0x6b, 0x0a, 0x5f, 0xd2,
    0x8e, 0x4b, 0x17, 0xc3, 0x90, 0x5a, 0xe6, 0x2d, 0x8f, 0x1b, 0x46, 0xc0, 0x7e, 0x93, 0xa5,
    0xd2, 0x1f, 0x8c, 0x6b, 0x04, 0xe7, 0xa9, 0x3d, 0x15, 0xf2, 0x8c, 0x0b, 0x6e, 0x74, 0xd1,
    0x9a, 0x3f, 0x5c, 0x82, 0xe0, 0x6b, 0x4d, 0x7a, 0x19, 0xc3, 0xf5, 0xe0, 0x8b, 0x62, 0xd4};

// Counted in UTF-16 units. A fresh 36-character UUID passes, so appIID keeps returning the one it
// saved.
constexpr std::size_t kAppIIDMinimumLength = 30;
// The closing character must lie inside this window, so the longest value findUIDParamValue can
// return has 40 UTF-16 units.
constexpr std::size_t kParamWindow = 41;

// Counts UTF-16 units, not bytes: 19 is too short, 20 is enough. An absent id gives false before
// its length is looked at.
bool isLongEnough(const std::optional<std::string>& id) {
    return id && platform::utf16Length(*id) >= QZUtils::kMinimumStoredIdLength;
}

std::string cachesIdFolder() {
    return QZUtils::cachesPath(QZUtils::kCachesIdFolder);
}

std::string cachesIdFile() {
    return cachesIdFolder() + "/" + QZUtils::kCachesIdFile;
}

} // namespace

// The lock is held from the first check to the final assignment, so two threads cannot each create
// an id. For that reason the creation path uses getVendorIdFromSystem, which takes no lock, and
// not getQZVendorId, which would lock state.mutex again.
std::string QZUtils::appUUID() {
    auto& state = shell::detail::shellState();
    std::lock_guard lock(state.mutex);
    if (state.appUUID)
        return *state.appUUID;
    std::string uid;
    // A keychain text that is present but too short falls through to the caches copy, just like a
    // missing one.
    if (auto stored = getKeychainBaseID(); isLongEnough(stored)) {
        Log::info("AppInit: r=1");
        uid = *stored;
    } else if (auto copy = getCachesFileBaseID(); isLongEnough(copy)) {
        // The keychain is not written back: it may be failing, and the copy serves this run.
        Log::info("AppInit: f=1");
        uid = *copy;
    } else {
        auto old = getOldUIDFromGrid();
        // The source text is "v" or "r" plus 36 characters, 37 in all. With 11 fillers that makes
        // 48 bytes, which base64 turns into 64 characters.
        uid = createUIDFromOldUID(old ? *old : createNewUIDFromVendorOrRandom());
        const bool written = setKeychainBaseID(uid);
        Log::info(platform::format("AppInit: w=%d", written ? 1 : 0));
        // Written whatever the keychain answered, so that after a failed keychain write the next
        // run can still find this id in the file.
        setCachesFileBaseID(uid);
    }
    state.appUUID = uid;
    return uid;
}

// Calls appUUID, so the first use may create and store the installation id. The result stays the
// same for as long as the salt and that id do.
std::string QZUtils::appUUIDShort() {
    return QZURLUtils::sha1StringWithString(std::string(kShortIdSalt) + appUUID());
}

std::optional<std::string> QZUtils::getQZVendorId() {
    auto& state = shell::detail::shellState();
    std::lock_guard lock(state.mutex);
    if (state.vendorId)
        return *state.vendorId;
    std::optional<std::string> id;
    if (auto stored = getKeychainVendorBaseID(); isLongEnough(stored)) {
        // The stored text is already scrambled, so it is used as it is; scrambling it again would
        // give a different id.
        id = stored;
    } else if (auto system = getVendorIdFromSystem()) {
        id = createUIDFromOldUID(*system);
        // Kept because the random fillers would turn the same vendor id into another text on the
        // next run.
        setKeychainVendorBaseID(*id);
    }
    state.vendorId = id;
    return id;
}

std::optional<std::string> QZUtils::getQZAdvertisingId() {
    auto id = platform::DeviceIdentity::advertisingIdentifier();
    if (!id)
        return std::nullopt;
    // The mark goes in before scrambling, so it is part of the scrambled text and not a visible
    // prefix of the result.
    if (!platform::DeviceIdentity::isAdvertisingTrackingEnabled())
        id = "-" + *id;
    return createUIDFromOldUID(*id);
}

// Two calls with the same text give different results because of the fillers, so a caller that
// needs a stable id has to store the first one. An empty text still yields 11 filler bytes, that
// is 15 characters.
std::string QZUtils::createUIDFromOldUID(std::string_view uid) {
    std::string text(uid);
    auto& random = platform::Random::shared();
    // Going from the last position to the first keeps each position an index into the original
    // text, as an insertion moves only what follows it. The filler for 31 ends up at index 41,
    // pushed on by the ten inserted after it.
    for (auto it = kFillerPositions.rbegin(); it != kFillerPositions.rend(); ++it) {
        // The range is 32 to 124, so a filler is one printable ASCII byte.
        const char filler = static_cast<char>(32 + random.next32() % 93);
        // Clamped: a text shorter than the table would otherwise be written past its end.
        text.insert(std::min(*it, text.size()), 1, filler);
    }
    platform::Data bytes(text.rbegin(), text.rend());
    // Stops at the shorter of text and key. Bytes from index 60 on are reversed but not XORed.
    for (std::size_t i = 0; i < std::min(bytes.size(), kScrambleKey.size()); ++i)
        bytes[i] ^= kScrambleKey[i];
    return webSafeBase64StringFromData(bytes);
}

std::string QZUtils::createNewUID() {
    return platform::Uuid::generate();
}

// The first letter records where the id came from, and it also makes the text 37 characters long.
std::string QZUtils::createNewUIDFromVendorOrRandom() {
    if (auto vendor = getVendorIdFromSystem())
        return "v" + *vendor;
    return "r" + createNewUID();
}

// An id equal to kZeroVendorId counts as none, which sends createNewUIDFromVendorOrRandom to a
// random UUID.
std::optional<std::string> QZUtils::getVendorIdFromSystem() {
    auto id = platform::DeviceIdentity::vendorIdentifier();
    if (!id || *id == kZeroVendorId)
        return std::nullopt;
    return id;
}

// The six keychain accessors share one access group and differ in the item name; a getter and its
// setter must use the same name.
std::optional<std::string> QZUtils::getKeychainBaseID() {
    return QZKeychainItemWrapper::getKeychainStringForId(kKeychainBaseId, kKeychainAccessGroup);
}

bool QZUtils::setKeychainBaseID(const std::string& uid) {
    return QZKeychainItemWrapper::setKeychainString(uid, kKeychainBaseId, kKeychainAccessGroup);
}

std::optional<std::string> QZUtils::getKeychainMigBaseID() {
    return QZKeychainItemWrapper::getKeychainStringForId(kKeychainMigBaseId, kKeychainAccessGroup);
}

bool QZUtils::setKeychainMigBaseID(const std::string& uid) {
    return QZKeychainItemWrapper::setKeychainString(uid, kKeychainMigBaseId, kKeychainAccessGroup);
}

std::optional<std::string> QZUtils::getKeychainVendorBaseID() {
    return QZKeychainItemWrapper::getKeychainStringForId(kKeychainVendorBaseId, kKeychainAccessGroup);
}

bool QZUtils::setKeychainVendorBaseID(const std::string& uid) {
    return QZKeychainItemWrapper::setKeychainString(uid, kKeychainVendorBaseId, kKeychainAccessGroup);
}

// Bytes that are not valid UTF-8 count as a missing copy, so appUUID makes a new id instead of
// returning them.
std::optional<std::string> QZUtils::getCachesFileBaseID() {
    auto text = platform::FileSystem::readText(cachesIdFile());
    if (!text || !platform::isValidUtf8(*text))
        return std::nullopt;
    return text;
}

bool QZUtils::setCachesFileBaseID(const std::string& uid) {
    // The folder has to exist before the file can be written into it; if it cannot be created,
    // nothing is written.
    if (!platform::FileSystem::createDirectories(cachesIdFolder()))
        return false;
    // The identifier is private to the user, as its keychain copy is.
    return platform::FileSystem::writeTextAtomically(cachesIdFile(), uid, nullptr,
                                                     platform::FileSystem::Access::Private);
}

// An empty text fails isLongEnough, so the next read of "base3" by appUUID treats it as missing.
void QZUtils::resetUUID() {
    setKeychainBaseID("");
    setKeychainMigBaseID("");
}

std::string QZUtils::appIID() {
    auto& defaults = platform::UserDefaults::standard();
    auto iid = defaults.stringForKey(kAppIIDKey);
    if (iid && platform::utf16Length(*iid) >= kAppIIDMinimumLength)
        return *iid;
    std::string fresh = createNewUID();
    defaults.setString(kAppIIDKey, fresh);
    defaults.synchronize();
    return fresh;
}

// The value starts right after the name, so the name should include its separator. With "uid=" and
// "a=1&uid=abc&b=2" the name is found at 4, the rest is "abc&b=2", and the result is "abc".
std::optional<std::string> QZUtils::findUIDParamValue(std::string_view name, std::string_view text) {
    // An empty name would match at position 0 and return the start of the text as a value.
    if (name.empty())
        return std::nullopt;
    const std::size_t found = text.find(name);
    if (found == std::string_view::npos)
        return std::nullopt;
    const std::string_view after = text.substr(found + name.size());
    // The window ends at the text's end when that comes sooner, so a short text is never read past.
    const std::string_view window = after.substr(0, platform::utf8OffsetForUtf16Index(after, kParamWindow));
    // A value that runs to the end of the text has no closing character and gives nothing:
    // "uid=abc" alone is not enough. A closing character directly after the name gives an empty
    // text.
    const std::size_t end = window.find_first_of("\"& ,");
    if (end == std::string_view::npos)
        return std::nullopt;
    return std::string(window.substr(0, end));
}
