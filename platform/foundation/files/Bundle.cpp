/*
 * Finds resource files and translated texts in a bundle directory, either directly in it or in its
 * "<language>.lproj" folders. Both kinds of lookup try the languages in the order
 * localizationOrder() gives, ending with English. The property list and the string tables are read
 * on first use and kept until setPath() drops them. The path and these caches share one mutex,
 * which the private table() expects its caller to hold.
 */
#include "platform/foundation/files/Bundle.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/data/StringsTable.h"
#include "platform/foundation/detail/Environment.h"
#include "platform/foundation/time/Locale.h"

#include <algorithm>
#include <filesystem>

#include <unistd.h>

namespace platform {

namespace {

// The added slashes make only a whole ".." component match: "..", "a/.." and "../b" are caught,
// while "a..b" passes.
bool climbsOut(std::string_view part) {
    std::string padded = "/" + std::string(part) + "/";
    return padded.find("/../") != std::string::npos;
}

// The separator is part of the test, so "en-GB" and "en_US" count but a longer code such as "eng"
// does not.
bool isEnglish(const std::string& language) {
    return language == "en" || language.starts_with("en-") || language.starts_with("en_");
}

// An empty second part returns the first unchanged, so a lookup without a subdirectory gets no
// stray slash.
std::string join(const std::string& a, std::string_view b) {
    if (b.empty())
        return a;
    if (!a.empty() && a.back() == '/')
        return a + std::string(b);
    return a + "/" + std::string(b);
}

} // namespace

Bundle::Bundle(std::string path) : path_(std::move(path)) {}

Bundle::~Bundle() = default;

Bundle& Bundle::main() {
    return detail::environment().mainBundle;
}

void Bundle::setMainPath(const std::string& path) {
    main().setPath(path);
}

void Bundle::resetMain() {
    main().setPath(defaultMainPath());
}

std::string Bundle::defaultMainPath() {
    char exe[4096];
    // readlink() writes no terminator, so the string is built from the returned length. A program
    // at /opt/app/run gives /opt/app/bundle; on failure the path is relative to the current
    // directory.
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return "bundle";
    std::filesystem::path program(std::string(exe, static_cast<std::size_t>(n)));
    return (program.parent_path() / "bundle").string();
}

void Bundle::setPath(std::string path) {
    // Path and caches change under one lock, so no lookup can pair the new path with tables of the
    // old one.
    std::lock_guard lock(mutex_);
    path_ = std::move(path);
    info_.reset();
    tables_.clear();
    untranslated_.clear();
}

std::string Bundle::bundlePath() const {
    std::lock_guard lock(mutex_);
    return path_;
}

std::vector<std::string> Bundle::localizationOrder() {
    std::vector<std::string> order;
    auto add = [&](const std::string& language) {
        if (!language.empty() && std::find(order.begin(), order.end(), language) == order.end())
            order.push_back(language);
    };
    // Each language is followed by its base form, and repeats keep their first place: "pt-BR",
    // "de" gives pt-BR, pt, de, en.
    for (const auto& language : Locale::preferredLanguages()) {
        add(language);
        add(language.substr(0, language.find_first_of("-_")));
    }
    add("en");
    return order;
}

std::optional<std::string> Bundle::pathForResource(std::string_view name, std::string_view type,
                                                   std::string_view subdirectory) const {
    if (name.empty() || climbsOut(name) || climbsOut(subdirectory))
        return std::nullopt;
    std::string file(name);
    // The type may come with or without its dot: "png" and ".png" give the same file name.
    if (!type.empty())
        file += type.front() == '.' ? std::string(type) : "." + std::string(type);
    // Checked again because the parts can form a climb only once joined: name "." with type "."
    // makes "..".
    if (climbsOut(file))
        return std::nullopt;
    // A copy taken under the lock; the searches below run without it and stay with one root even
    // if the path changes meanwhile.
    const std::string root = bundlePath();
    std::error_code ec;
    // A file outside the language folders wins over any localized one.
    std::string direct = join(join(root, subdirectory), file);
    if (std::filesystem::exists(direct, ec))
        return direct;
    for (const auto& language : localizationOrder()) {
        std::string localized = join(join(join(root, subdirectory), language + ".lproj"), file);
        if (std::filesystem::exists(localized, ec))
            return localized;
    }
    return std::nullopt;
}

Dictionary Bundle::infoDictionary() const {
    std::lock_guard lock(mutex_);
    // A missing or unusable Info.plist is kept as an empty dictionary, so it is not read again
    // until the path changes.
    if (!info_) {
        auto value = PropertyList::readFile(join(path_, "Info.plist"));
        info_ = value && value->isDictionary() ? *value->dictionary() : Dictionary();
    }
    return *info_;
}

std::optional<Value> Bundle::objectForInfoDictionaryKey(std::string_view key) const {
    Dictionary info = infoDictionary();
    if (const Value* value = info.find(key))
        return *value;
    return std::nullopt;
}

std::string Bundle::bundleIdentifier() const {
    auto value = objectForInfoDictionaryKey("CFBundleIdentifier");
    return value && value->isString() ? *value->string() : std::string();
}

// The caller must hold mutex_, and the pointer is good only until setPath() clears the tables. A
// table that is missing or refused is stored as null, so repeated lookups do not go back to the
// disk.
const StringsTable* Bundle::table(const std::string& language, const std::string& name) const {
    std::string cacheKey = language + "/" + name;
    auto it = tables_.find(cacheKey);
    if (it == tables_.end()) {
        std::unique_ptr<StringsTable> loaded;
        if (!climbsOut(language) && !climbsOut(name)) {
            if (auto parsed =
                    StringsTable::readFile(join(join(path_, language + ".lproj"), name + ".strings")))
                loaded = std::make_unique<StringsTable>(std::move(*parsed));
        }
        it = tables_.emplace(cacheKey, std::move(loaded)).first;
    }
    return it->second.get();
}

std::string Bundle::localizedString(const std::string& key, const std::string& tableName) const {
    // Worked out before the lock is taken. If no table has the key, the key itself is returned as
    // the text.
    const auto order = localizationOrder();
    std::optional<std::string> untranslated;
    std::string found = key;
    {
        std::lock_guard lock(mutex_);
        // The first language the bundle has a table for is the one the user reads.
        const std::string* shown = nullptr;
        bool inShown = false;
        for (const auto& language : order) {
            const StringsTable* strings = table(language, tableName);
            if (!strings)
                continue;
            shown = shown ? shown : &language;
            if (const std::string* value = strings->find(key)) {
                found = *value;
                // Compares addresses, as both point into order: true only when the text came from
                // the first language that has this table.
                inShown = &language == shown;
                break;
            }
        }
        // insert() reports true only the first time, so each missing text is logged once per
        // language and table until setPath() clears the set. With a German table lacking a key
        // that English has, the English text is returned and one warning names German.
        if (shown && !inShown && !isEnglish(*shown) &&
            untranslated_.insert(*shown + "/" + tableName + "/" + key).second)
            untranslated = *shown;
    }
    // Logged outside the lock: a log sink may look up texts itself.
    if (untranslated)
        Log::warning(format("no %@ text in %@.strings for \"%@\"; shown in English", Value(*untranslated),
                            Value(tableName), Value(key)));
    return found;
}

} // namespace platform
