#pragma once

// Bundle: the read-only folder of generated resources. The main bundle is the program's --bundle
// folder, by default "bundle" beside the program. Thread-safe; the Info dictionary and the string
// tables are read once and kept.
//
//   auto path = Bundle::main().pathForResource("kitten", "png", "images"); // <bundle>/images/kitten.png
//   std::string title = Bundle::main().localizedString("New Update Available");
//
// Localized strings come from "<lang>.lproj/<table>.strings" (see StringsTable): the tables of
// the preferred languages in order (for "pt-BR" also "pt"), then English; a key no table holds
// stands for itself. A key that the bundle's table of the user's first language lacks (when the
// bundle has one, and it is not English) is logged once per run, naming the language and the key,
// so a text left in English shows in the app log.

#include "platform/core/Value.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class StringsTable;

class Bundle {
public:
    explicit Bundle(std::string path);
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    static Bundle& main();
    // Points the main bundle at a folder (the --bundle option); what was read before is forgotten.
    static void setMainPath(const std::string& path);
    // Test-only: the main bundle back at its default folder.
    static void resetMain();
    // <folder of the running program>/bundle.
    static std::string defaultMainPath();

    std::string bundlePath() const;

    // <bundle>/<subdirectory>/<name>.<type> when it exists, else the same inside the preferred
    // languages' ".lproj" folders; nothing otherwise. `type` may be empty (name holds the whole
    // file name) and may start with ".". Names that climb out of the bundle ("..") find nothing.
    std::optional<std::string> pathForResource(std::string_view name, std::string_view type,
                                               std::string_view subdirectory = {}) const;

    // The dictionary of "Info.plist" at the bundle's root; empty when it is missing or unreadable.
    Dictionary infoDictionary() const;
    std::optional<Value> objectForInfoDictionaryKey(std::string_view key) const;
    // "CFBundleIdentifier" of the Info dictionary; "" when absent.
    std::string bundleIdentifier() const;

    std::string localizedString(const std::string& key, const std::string& table = "Localizable") const;

private:
    void setPath(std::string path);
    // The language folders to search, most preferred first, English last.
    static std::vector<std::string> localizationOrder();
    const StringsTable* table(const std::string& language, const std::string& table) const; // lock held

    mutable std::mutex mutex_;
    std::string path_;
    mutable std::optional<Dictionary> info_;
    // "<lang>/<table>" -> the parsed table, or null when missing or unreadable.
    mutable std::map<std::string, std::unique_ptr<StringsTable>> tables_;
    // "<lang>/<table>/<key>" of the untranslated keys logged so far.
    mutable std::set<std::string> untranslated_;
};

} // namespace platform
