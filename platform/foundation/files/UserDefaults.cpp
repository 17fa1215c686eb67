/*
 * Keeps settings in a dictionary that is read from a property list on first use and written back
 * only by synchronize(). Operations on the store take its mutex and then call load(), which does
 * its work once; the typed getters reach both through objectForKey(). Changes set a dirty flag,
 * and that flag decides whether a save writes anything.
 */
#include "platform/foundation/files/UserDefaults.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/files/Sandbox.h"

#include <mutex>

namespace platform {

namespace {

constexpr const char* kFileName = "tuftin.plist";

struct Standard {
    std::mutex mutex;
    std::unique_ptr<UserDefaults> defaults;
};

// Never deleted, so the slot and its mutex still work while other static objects are destroyed at
// exit.
Standard& standardSlot() {
    static auto* s = new Standard();
    return *s;
}

} // namespace

struct UserDefaults::Impl {
    mutable std::mutex mutex;
    std::string path;
    bool loaded = false;
    bool dirty = false;
    Dictionary values;

    // Reads the file once. An unreadable file is set aside so the next save cannot silently
    // replace what it held.
    void load() {
        if (loaded)
            return;
        // Set before reading, so a missing or unreadable file is tried once and the store then
        // starts empty. The path is fixed at this point too: a later change of home does not move
        // a store already loaded.
        loaded = true;
        if (path.empty())
            path = Sandbox::preferencesPath() + "/" + kFileName;
        if (!FileSystem::exists(path))
            return;
        auto value = PropertyList::readFile(path);
        if (value && value->isDictionary()) {
            values = *value->dictionary();
            return;
        }
        Log::warning(format("user defaults %s cannot be read; starting empty", path));
        FileSystem::setAside(path);
    }
};

UserDefaults::UserDefaults() : impl_(std::make_unique<Impl>()) {}
UserDefaults::~UserDefaults() = default;

UserDefaults& UserDefaults::standard() {
    auto& s = standardSlot();
    std::lock_guard lock(s.mutex);
    if (!s.defaults)
        s.defaults = std::make_unique<UserDefaults>();
    return *s.defaults;
}

void UserDefaults::resetStandard() {
    auto& s = standardSlot();
    std::lock_guard lock(s.mutex);
    // Unsaved changes go with the store, and references handed out earlier by standard() are no
    // longer valid.
    s.defaults.reset();
}

// Answers by value, not with a pointer into the dictionary, which another thread could change once
// the lock is released.
std::optional<Value> UserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard lock(impl_->mutex);
    impl_->load();
    if (const Value* v = impl_->values.find(key))
        return *v;
    return std::nullopt;
}

bool UserDefaults::boolForKey(const std::string& key) const { return objectForKey(key).value_or(Value()).asBool(); }

std::int64_t UserDefaults::integerForKey(const std::string& key) const {
    return objectForKey(key).value_or(Value()).asInt();
}

double UserDefaults::doubleForKey(const std::string& key) const {
    return objectForKey(key).value_or(Value()).asDouble();
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    auto v = objectForKey(key);
    // Numbers answer their text, as the platform's defaults do; other kinds answer nothing.
    if (!v || !(v->isString() || v->isNumber() || v->isUrl()))
        return std::nullopt;
    return v->asString();
}

void UserDefaults::setObject(const std::string& key, Value value) {
    // Handled before the lock is taken: removeObject() locks the same mutex, which is not
    // recursive.
    if (value.isNull()) {
        removeObject(key); // a null value has no stored form: setting it removes the key
        return;
    }
    std::lock_guard lock(impl_->mutex);
    impl_->load();
    impl_->values.set(key, std::move(value));
    impl_->dirty = true;
}

void UserDefaults::removeObject(const std::string& key) {
    std::lock_guard lock(impl_->mutex);
    impl_->load();
    // Removing an absent key leaves the store unmarked, so it causes no file write.
    if (impl_->values.erase(key))
        impl_->dirty = true;
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(impl_->mutex);
    impl_->load();
    if (!impl_->dirty)
        return true;
    Sandbox::preferencesPath(); // the folder may have been removed since
    const Data data = PropertyList::serialize(Value(impl_->values), PropertyList::Format::Binary);
    Error error;
    // An empty serialization counts as a failed save, so the existing file is not replaced with
    // nothing.
    if (data.empty() || !FileSystem::writeFileAtomically(impl_->path, data, &error)) {
        // Kept dirty: the next synchronize tries again.
        Log::warning(format("cannot save user defaults: %@", Value(error.localizedDescription())));
        return false;
    }
    impl_->dirty = false;
    return true;
}

std::string UserDefaults::filePath() const {
    std::lock_guard lock(impl_->mutex);
    impl_->load();
    return impl_->path;
}

} // namespace platform
