/*
 * Keeps password items as a JSON list in one file, with the values in base64. The add, update, set
 * and remove calls each hand modify a change to make on the loaded list; modify takes the process
 * mutex, makes the folder, takes the folder lock, loads, applies the change and saves if the
 * change returned true. A find goes through the same load without saving, so a read too can move
 * an unreadable file away. The mutex orders threads, the lock file orders processes, and the mutex
 * is taken first.
 */
#include "platform/security/Keychain.h"

#include "platform/security/detail/SecurityState.h"

#include "platform/foundation/data/Crypto.h"
#include "platform/foundation/files/FileLock.h"
#include "platform/foundation/files/FileSystem.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* kFileName = "keychain.json";
// The lock has its own file because save replaces keychain.json by rename: a lock on the data file
// would stay with the old inode and not hold back a process that opens the new one.
constexpr const char* kLockFileName = "keychain.lock";

using Items = std::vector<Keychain::Item>;

bool sameItem(const Keychain::Item& item, const std::string& service, const std::string& account,
              const std::string& accessGroup) {
    return item.service == service && item.account == account && item.accessGroup == accessGroup;
}

// The pointer goes into the vector, so it is good only until the list grows or shrinks.
Keychain::Item* findIn(Items& items, const Keychain::Item& key) {
    for (auto& item : items)
        if (sameItem(item, key.service, key.account, key.accessGroup))
            return &item;
    return nullptr;
}

// The caller must hold state.mutex. Code already holding it uses this and not
// Keychain::directory(), which locks the same non-recursive mutex and would deadlock.
std::string currentDirectory(detail::KeychainState& state) {
    return state.directory ? *state.directory : Keychain::defaultDirectory();
}

// Reads to the end of the file. The missing flag turns true only when open reports ENOENT; a
// denied open or a failed read leaves it false, and load then sets the file aside.
std::optional<std::string> readWhole(const std::string& path, bool& missing) {
    missing = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        return std::nullopt;
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

// All or nothing: one entry with a missing field, a field that is not a string or bad base64
// rejects the whole text. Skipping just that entry would let the next save drop it for good.
std::optional<Items> parseItems(const std::string& text) {
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("items") || !json["items"].is_array())
        return std::nullopt;
    Items items;
    for (const auto& entry : json["items"]) {
        if (!entry.is_object())
            return std::nullopt;
        // This check must come before the reads below, because operator[] on a const JSON object
        // requires the key to exist.
        for (const char* field : {"service", "account", "accessGroup", "value"})
            if (!entry.contains(field) || !entry[field].is_string())
                return std::nullopt;
        auto value = Crypto::base64Decode(entry["value"].get<std::string>());
        if (!value)
            return std::nullopt;
        items.push_back({entry["service"].get<std::string>(), entry["account"].get<std::string>(),
                         entry["accessGroup"].get<std::string>(), std::move(*value)});
    }
    return items;
}

// Moves an unreadable file to "<path>.corrupt-<n>" with the first free n.
bool setAside(const std::string& path) {
    for (int n = 1; n < 10000; ++n) {
        std::string target = path + ".corrupt-" + std::to_string(n);
        struct stat st;
        // A rename would replace an existing target, so taken names are passed over: with
        // .corrupt-1 present the file becomes .corrupt-2. With lstat, a dangling symbolic link
        // counts as taken too.
        if (::lstat(target.c_str(), &st) == 0)
            continue;
        return ::rename(path.c_str(), target.c_str()) == 0;
    }
    return false;
}

// The items on disk. A missing file is empty; an unreadable one is set aside and empty. Nothing
// when it cannot be set aside: a write then would destroy it.
std::optional<Items> load(const std::string& directory) {
    const std::string path = directory + "/" + kFileName;
    bool missing = false;
    auto text = readWhole(path, missing);
    if (missing)
        return Items{};
    if (text)
        if (auto items = parseItems(*text))
            return items;
    if (!setAside(path))
        return std::nullopt;
    return Items{};
}

// Makes each level in turn: "/a/b" tries "/a", then "/a/b". Mode 0700 goes to folders made here;
// existing ones keep their mode.
bool makePrivateDirectory(const std::string& directory) {
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = directory.find('/', pos + 1);
        partial = directory.substr(0, pos);
        if (partial.empty())
            continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST also comes back when a plain file has that name, so the result is checked to be a
    // folder.
    struct stat st;
    return ::stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// One write may take only part of the text: if the first call takes 4096 of 10000 bytes, the next
// offers the remaining 5904 from there.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Every run of the user shares the file: a read, change and write, and a set-aside or clean-up, is
// made under the folder's lock, so one run's write never drops what another wrote meanwhile.
bool lockFolder(FileLock& lock, const std::string& directory) {
    return lock.lock(directory + "/" + kLockFileName);
}

// A private temporary file in the same folder, then rename: the old file stays whole on failure.
bool save(detail::KeychainState& state, const std::string& directory, const Items& items) {
    if (state.failsWrites)
        return false;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& item : items)
        list.push_back({{"service", item.service},
                        {"account", item.account},
                        {"accessGroup", item.accessGroup},
                        {"value", Crypto::base64Encode(item.value)}});
    const std::string text = nlohmann::json{{"items", list}}.dump(1) + "\n";

    const std::string path = directory + "/" + kFileName;
    std::string temporary = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(temporary.data()); // created 0600
    if (fd < 0)
        return false;
    // The fsync comes before the rename, so that after a crash the real name does not lead to
    // contents that never reached the disk.
    bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    // Having close on the left of && releases the descriptor even when an earlier step failed, and
    // a failing close also stops the rename.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// The change gets the loaded list and returns whether to save it; on false the list is dropped and
// the caller gets false. It runs with the mutex held, so it must not call Keychain methods that
// lock it.
template <class Change> bool modify(Change change) {
    auto& state = detail::keychainState();
    std::lock_guard lock(state.mutex);
    const std::string directory = currentDirectory(state);
    FileLock folderLock;
    // The folder must exist before the lock file can be made in it, and the lock must be held
    // before load, so that the list is still current when save replaces the file.
    if (state.failsWrites || !makePrivateDirectory(directory) || !lockFolder(folderLock, directory))
        return false;
    auto items = load(directory);
    if (!items || !change(*items))
        return false;
    return save(state, directory, *items);
}

} // namespace

std::optional<Data> Keychain::find(const std::string& service, const std::string& account,
                                   const std::string& accessGroup) {
    auto& state = detail::keychainState();
    std::lock_guard lock(state.mutex);
    const std::string directory = currentDirectory(state);
    // Without a folder there is nothing to read, and nothing is made for a read; a lock file that
    // cannot be made leaves a read without it (a damaged file is then set aside unlocked).
    FileLock folderLock;
    static_cast<void>(lockFolder(folderLock, directory));
    auto items = load(directory);
    if (!items)
        return std::nullopt;
    for (const auto& item : *items)
        if (sameItem(item, service, account, accessGroup))
            return item.value;
    return std::nullopt;
}

bool Keychain::add(const Item& item) {
    return modify([&](Items& items) {
        if (findIn(items, item))
            return false;
        items.push_back(item);
        return true;
    });
}

bool Keychain::update(const Item& item) {
    return modify([&](Items& items) {
        Item* existing = findIn(items, item);
        if (!existing)
            return false;
        existing->value = item.value;
        return true;
    });
}

bool Keychain::set(const Item& item) {
    return modify([&](Items& items) {
        if (Item* existing = findIn(items, item))
            existing->value = item.value;
        else
            items.push_back(item);
        return true;
    });
}

bool Keychain::remove(const std::string& service, const std::string& account,
                      const std::string& accessGroup) {
    return modify([&](Items& items) {
        // The size tells whether something matched; without a match modify skips the save.
        auto before = items.size();
        std::erase_if(items, [&](const Item& item) { return sameItem(item, service, account, accessGroup); });
        return items.size() != before;
    });
}

std::size_t Keychain::removeStaleTemporaryFiles() {
    auto& state = detail::keychainState();
    std::lock_guard lock(state.mutex);
    const std::string directory = currentDirectory(state);
    // This must agree with the name pattern in save. The prefix has 18 characters, so only names
    // of 24 count: keychain.json.tmp-a1B2c3 matches, while keychain.json and the set-aside files
    // do not.
    const std::string prefix = std::string(kFileName) + ".tmp-";
    std::size_t removed = 0;
    // Another run's save under way holds the lock: its temporary file is not stale.
    FileLock folderLock;
    if (!lockFolder(folderLock, directory))
        return 0;
    DIR* folder = ::opendir(directory.c_str());
    if (!folder)
        return 0;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        // mkstemp's six characters follow the prefix.
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix) &&
            ::unlink((directory + "/" + name).c_str()) == 0)
            ++removed;
    }
    ::closedir(folder);
    return removed;
}

bool Keychain::canWrite(Error* error) {
    auto& state = detail::keychainState();
    std::lock_guard lock(state.mutex);
    const std::string directory = currentDirectory(state);
    if (!makePrivateDirectory(directory)) {
        // Copied at once, since building the message below may change errno.
        const int code = errno;
        if (error)
            *error = Error::make("NSPOSIXErrorDomain", code,
                                 "cannot make " + directory + ": " + std::strerror(code));
        return false;
    }
    return FileSystem::canAddFile(directory, error);
}

std::string Keychain::directory() {
    auto& state = detail::keychainState();
    std::lock_guard lock(state.mutex);
    return currentDirectory(state);
}

void Keychain::setDirectory(const std::string& path) {
    auto& state = detail::keychainState();
    std::lock_guard lock(state.mutex);
    state.directory = path;
}

std::string Keychain::defaultDirectory() {
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/tuftin-keychain";
    // Reached when XDG_STATE_HOME is unset or not absolute. HOME is used if it is not empty, then
    // the user's passwd entry; with neither, the path is /.local/state/tuftin-keychain.
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h)
        home = h;
    else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        home = pw->pw_dir;
    return home + "/.local/state/tuftin-keychain";
}

std::string Keychain::filePath() {
    return directory() + "/" + kFileName;
}

void Keychain::setFailsWrites(bool fails) {
    auto& state = detail::keychainState();
    std::lock_guard lock(state.mutex);
    state.failsWrites = fails;
}

void Keychain::resetForTesting() {
    {
        // The inner block releases the identity mutex before the keychain mutex is taken, so the
        // two are not held together here.
        auto& identity = detail::identityState();
        std::lock_guard lock(identity.mutex);
        identity.cachedDirectory.clear();
        identity.vendor.reset();
        identity.advertising.reset();
        identity.trackingEnabled = true;
    }
    auto& state = detail::keychainState();
    std::lock_guard lock(state.mutex);
    state.directory.reset();
    state.failsWrites = false;
}

} // namespace platform
