#pragma once

// QZUtils: the app's folders, the device checks that choose resources, do-not-backup marking,
// and the installation's identity: the persistent installation id `appUUID` (the "uid" of
// requests to the maker's server), its salted short form, and scrambled vendor and advertising
// ids. Class operations, called from the main thread.
//
// The installation id lives in keychain item "base3" (so it outlives a reinstall) with a copy in
// Library/Caches/qzi/qzb. It and the vendor id are computed once per run; the cache is reset by
// resetShellStateForTesting (shell/ShellState.h), which stands for a new process.
//
// Screenshots of views (getScreenshotOfView) come with the UI toolkit.

#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Image;
class Url;
class View;
} // namespace platform

class QZUtils {
public:
    static constexpr const char* kTeamPrefix = "ZRTK482V51.";
    static constexpr const char* kKeychainAccessGroup = "ZRTK482V51.com.pelmora.accounts";
    static constexpr const char* kKeychainBaseId = "base3";
    static constexpr const char* kKeychainMigBaseId = "mbase3";
    static constexpr const char* kKeychainVendorBaseId = "vbase3";
    static constexpr const char* kCachesIdFolder = "qzi";
    static constexpr const char* kCachesIdFile = "qzb";
    static constexpr const char* kAppIIDKey = "aiid";
    static constexpr const char* kShortIdSalt = "mwtqlrhgsn#!((__k29731JQXpo!.vhrsmxwqzry";
    static constexpr const char* kZeroVendorId = "00000000-0000-0000-0000-000000000000";
    // A stored id shorter than this counts as missing.
    static constexpr std::size_t kMinimumStoredIdLength = 20;

    // ---- folders (an empty name gives the folder itself)
    static std::string documentsPath(std::string_view name = {});
    static std::string cachesPath(std::string_view name = {});
    static std::string tempPath(std::string_view name = {});
    // Moves every entry of from into to; false when from cannot be listed or at the first entry
    // that fails to move (entries moved before stay moved).
    static bool moveDirectoryContentOfPath(const std::string& from, const std::string& to);
    // Documents/name (when present) replaces Caches/name; Caches/name is then created when
    // missing and marked excluded from backup. The second form is the mirror image.
    static void migrateToCachesAndFlagDoNotBackup(std::string_view name);
    static void migrateToDocumentsAndFlagDoNotBackup(std::string_view name);
    // Marks a file or folder excluded from backup; false when it cannot be marked.
    static bool addSkipBackupAttributeToItemAtPath(const std::string& path);
    static bool addSkipBackupAttributeToItemAtURL(const platform::Url& url);

    // ---- device and bundle
    static bool isRetinaDisplay();
    static bool isRetinaImage(const std::shared_ptr<platform::Image>& image);
    // The bundle image for the device family: on a retina tablet "name_ipad.ext" first, on any
    // tablet then "name@2x.ext"; on a phone the name itself (each a named lookup that prefers
    // "@2x" on retina screens). nullptr when none exists or it does not decode.
    static std::shared_ptr<platform::Image> universalImageNamed(std::string_view name);
    // An opaque image of the view (black where nothing is drawn) at its bounds size and the
    // screen's scale; nullptr for an empty view.
    static std::shared_ptr<platform::Image> getScreenshotOfView(platform::View& view);
    // The device multitasks and Info.plist's "UIApplicationExitsOnSuspend" is not a true number.
    static bool isMultitaskingApp();
    // Whole milliseconds, "%.0f".
    static std::string getDurationStringInMs(double seconds);
    static std::string getBundleID();
    static std::string getBundleIDWithPrefix();
    // The app's own URL scheme: of Info.plist's first URL type, the first scheme starting "qz",
    // else the first not starting "fb", else the bundle id (nothing when that is empty).
    static std::optional<std::string> getAppURLScheme();
    // Info.plist's "CFBundleVersion", "" without one.
    static std::string getAppVersion();
    // RFC 4648 with "=" padding, no line breaks.
    static std::string base64StringFromData(const platform::Data& data);
    // The URL-safe alphabet ("-", "_"), no padding.
    static std::string webSafeBase64StringFromData(const platform::Data& data);

    // ---- identity
    // Keychain "base3", else the caches copy (each used when it holds 20 or more characters),
    // else a new scrambled id written to both. 64 URL-safe characters for a new id.
    static std::string appUUID();
    // SHA-1 hex of the salt followed by appUUID: 40 lower-case hex digits.
    static std::string appUUIDShort();
    // Keychain "vbase3", else the platform's vendor id scrambled and stored; nothing when the
    // platform has none. Computed once per run, the nothing included.
    static std::optional<std::string> getQZVendorId();
    // The platform's advertising id ("-" before it when tracking is off), scrambled anew on
    // every call; nothing when the platform has none.
    static std::optional<std::string> getQZAdvertisingId();
    // The scrambled form of a text: 11 random fillers inserted, bytes reversed, XORed with a fixed
    // key table and written as URL-safe base64 without padding (37 characters give 64). Filler
    // positions past the end of a short text are clamped to its length.
    static std::string createUIDFromOldUID(std::string_view uid);
    // A new random UUID text: 36 characters, upper-case hex with hyphens.
    static std::string createNewUID();
    // "v" and the vendor id, else "r" and a new UUID.
    static std::string createNewUIDFromVendorOrRandom();
    // Nothing when the platform has none or it is the all-zero id.
    static std::optional<std::string> getVendorIdFromSystem();
    // No older id source exists: always nothing.
    static std::optional<std::string> getOldUIDFromGrid() { return std::nullopt; }

    static std::optional<std::string> getKeychainBaseID();
    static bool setKeychainBaseID(const std::string& uid);
    static std::optional<std::string> getKeychainMigBaseID();
    static bool setKeychainMigBaseID(const std::string& uid);
    static std::optional<std::string> getKeychainVendorBaseID();
    static bool setKeychainVendorBaseID(const std::string& uid);
    // Library/Caches/qzi/qzb as UTF-8 text; nothing when missing or not text.
    static std::optional<std::string> getCachesFileBaseID();
    // Creates "qzi" when missing; the file is written atomically.
    static bool setCachesFileBaseID(const std::string& uid);
    // The empty text into "base3" and "mbase3".
    static void resetUUID();
    // The user-defaults text under "aiid", replaced by a new UUID (and saved) when it is shorter
    // than 30 characters or missing.
    static std::string appIID();
    // The text after the first occurrence of name, up to the next double quote, "&", space or
    // comma, looked for only within the 41 characters after the name (or up to the text's end
    // when it ends sooner). Nothing when the name or such a character is not found there.
    static std::optional<std::string> findUIDParamValue(std::string_view name, std::string_view text);
};
