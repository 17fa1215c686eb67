// QZUtils: folders, backup marking, device checks and bundle helpers. The identity operations
// are in QZUtilsIdentity.cpp.

#include "shell/foundation/QZUtils.h"

#include "platform/core/Format.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/data/Crypto.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/data/Url.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/ImageName.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/View.h"

#include <vector>

using platform::Crypto;
using platform::DeviceProfile;
using platform::FileSystem;
using platform::Sandbox;

namespace {

// An empty name gives the folder itself without a trailing slash: "/d" with "a" is "/d/a", and
// with "" it is "/d".
std::string appending(const std::string& folder, std::string_view name) {
    return name.empty() ? folder : folder + "/" + std::string(name);
}

// Moves Documents/name or Caches/name (from) over to, then makes sure to exists and is marked.
void migrateFolder(const std::string& from, const std::string& to) {
    // The target is cleared only when there is something to move, so a second run, with from
    // already gone, keeps the migrated folder. What the target held before is replaced, not
    // merged.
    if (FileSystem::exists(from)) {
        FileSystem::removeItem(to);
        FileSystem::moveItem(from, to);
    }
    // On first use neither folder exists, so one is made here for the mark to be put on.
    if (!FileSystem::exists(to))
        FileSystem::createDirectories(to);
    QZUtils::addSkipBackupAttributeToItemAtPath(to);
}

} // namespace

std::string QZUtils::documentsPath(std::string_view name) {
    return appending(Sandbox::documentsPath(), name);
}

std::string QZUtils::cachesPath(std::string_view name) {
    return appending(Sandbox::cachesPath(), name);
}

std::string QZUtils::tempPath(std::string_view name) {
    return appending(Sandbox::temporaryPath(), name);
}

// Moves the top-level entries, each subfolder as a whole. Unlike QZStorageUtil::moveAndReplaceFrom
// it neither creates the target folder nor removes namesakes first, and a failure leaves the
// earlier entries moved.
bool QZUtils::moveDirectoryContentOfPath(const std::string& from, const std::string& to) {
    if (!FileSystem::isDirectory(from))
        return false;
    for (const auto& entry : FileSystem::contentsOfDirectory(from)) {
        if (!FileSystem::moveItem(from + "/" + entry, to + "/" + entry))
            return false;
    }
    return true;
}

// The mirror of migrateToDocumentsAndFlagDoNotBackup: calling one after the other brings the
// folder back.
void QZUtils::migrateToCachesAndFlagDoNotBackup(std::string_view name) {
    migrateFolder(documentsPath(name), cachesPath(name));
}

void QZUtils::migrateToDocumentsAndFlagDoNotBackup(std::string_view name) {
    migrateFolder(cachesPath(name), documentsPath(name));
}

bool QZUtils::addSkipBackupAttributeToItemAtPath(const std::string& path) {
    // Whether the platform offers the resource key or only the older extended attribute, the
    // mark lands in the same place here: FileSystem's, read back by isExcludedFromBackup.
    return FileSystem::setExcludedFromBackup(path, true);
}

bool QZUtils::addSkipBackupAttributeToItemAtURL(const platform::Url& url) {
    // A URL that is not a file URL gives false before its path is used.
    return url.isFileUrl() && addSkipBackupAttributeToItemAtPath(url.path());
}

bool QZUtils::isRetinaDisplay() {
    // Exactly 2.0 counts; a scale of 1.0 or 3.0 gives false.
    return DeviceProfile::current().scale() == 2.0;
}

bool QZUtils::isRetinaImage(const std::shared_ptr<platform::Image>& image) {
    return image && image->scale() == 2.0;
}

std::shared_ptr<platform::Image> QZUtils::universalImageNamed(std::string_view name) {
    const DeviceProfile device = DeviceProfile::current();
    const platform::ImageNameDevice family{
        .retina = device.scale() == 2.0,
        .tablet = device.userInterfaceIdiom() == DeviceProfile::Idiom::Pad,
    };
    const auto& bundle = platform::Bundle::main();
    auto exists = [&](const std::string& fileName) {
        return bundle.pathForResource(fileName, "").has_value();
    };
    // The resolver chooses among file names by asking the bundle what exists, so the answer
    // depends on the shipped files as well as on the screen scale and tablet flag.
    auto resolved = platform::resolveUniversalImageName(name, family, exists);
    if (!resolved)
        return nullptr;
    auto path = bundle.pathForResource(resolved->fileName, "");
    // The scale passed on belongs to the chosen file, not to the screen. The bundle is asked again
    // because the resolver returns a name, not a path.
    return path ? platform::Image::fromFile(*path, resolved->scale) : nullptr;
}

bool QZUtils::isMultitaskingApp() {
    if (!DeviceProfile::current().offers(DeviceProfile::kMultitasking))
        return false;
    auto exits = platform::Bundle::main().objectForInfoDictionaryKey("UIApplicationExitsOnSuspend");
    // Only a numeric entry that reads as true opts the app out; a missing entry or one of another
    // type leaves multitasking on.
    return !(exits && exits->isNumber() && exits->asBool());
}

std::string QZUtils::getDurationStringInMs(double seconds) {
    // Rounded to whole milliseconds without a unit: 0.0126 seconds is 12.6 ms and gives "13".
    return platform::format("%.0f", seconds * 1000);
}

std::string QZUtils::getBundleID() {
    return platform::Bundle::main().bundleIdentifier();
}

// Tries three sources in order: the first scheme starting with "qz", then the first not starting
// with "fb", then the bundle identifier. From "fb12", "abc" and "qzgame" it picks "qzgame";
// without that one, "abc"; with "fb12" alone, the identifier.
std::optional<std::string> QZUtils::getAppURLScheme() {
    const auto& bundle = platform::Bundle::main();
    std::vector<std::string> schemes;
    // Only the first URL type is read, and schemes that are not text are skipped.
    if (auto types = bundle.objectForInfoDictionaryKey("CFBundleURLTypes"); types && types->isArray())
        if (const auto* list = types->at(0)["CFBundleURLSchemes"].array())
            for (const auto& scheme : *list)
                if (const auto* text = scheme.string())
                    schemes.push_back(*text);
    for (const auto& scheme : schemes)
        if (scheme.starts_with("qz"))
            return scheme;
    for (const auto& scheme : schemes)
        if (!scheme.starts_with("fb"))
            return scheme;
    std::string identifier = getBundleID();
    if (identifier.empty())
        return std::nullopt;
    return identifier;
}

std::string QZUtils::getAppVersion() {
    auto version = platform::Bundle::main().objectForInfoDictionaryKey("CFBundleVersion");
    return version ? version->asString() : std::string();
}

// QZKeychainItemWrapper uses this as its default access group, so a changed result would make it
// search for items under another group than the one they were stored in.
std::string QZUtils::getBundleIDWithPrefix() {
    return kTeamPrefix + getBundleID();
}

std::string QZUtils::base64StringFromData(const platform::Data& data) {
    return Crypto::base64Encode(data);
}

std::string QZUtils::webSafeBase64StringFromData(const platform::Data& data) {
    // The output can stand in a URL without escaping: the single byte 0xFF gives "_w", where the
    // standard form is "/w==".
    return Crypto::base64Encode(data, Crypto::Base64Alphabet::UrlSafe, Crypto::Padding::None);
}

std::shared_ptr<platform::Image> QZUtils::getScreenshotOfView(platform::View& view) {
    const double scale = DeviceProfile::current().scale();
    auto drawn = platform::Compositor::renderView(view, scale);
    if (!drawn)
        return nullptr;
    // The context has the scale the view was rendered at, so a view of 100 x 50 points at scale 2
    // is drawn on 200 x 100 pixels.
    platform::Context context(view.bounds().size, scale);
    // The black goes down before the drawing, so transparent parts of the view come out black
    // instead of see-through.
    context.setFillColor(platform::Color::black());
    context.fillRect({{0, 0}, view.bounds().size});
    context.drawImage(*drawn, platform::Point{0, 0});
    return context.makeImage();
}
