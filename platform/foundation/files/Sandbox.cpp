/*
 * Builds the app's folder paths under one home, kept for the whole process behind a mutex. The
 * standard folders go through folder(), which asks home() first, so the home is settled and both
 * directories are asked for on each request, not just the first.
 */
#include "platform/foundation/files/Sandbox.h"

#include "platform/foundation/files/FileSystem.h"

#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

struct State {
    std::mutex mutex;
    std::string home;
};

State& state() {
    static auto* s = new State();
    return *s;
}

std::string folder(const std::string& relative) {
    std::string path = Sandbox::home() + "/" + relative;
    FileSystem::createDirectories(path);
    return path;
}

} // namespace

void Sandbox::setHome(const std::string& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.home = path;
    // "/data/app//" becomes "/data/app", while "/" alone stays. An empty path makes the next
    // home() choose the default.
    while (s.home.size() > 1 && s.home.back() == '/')
        s.home.pop_back();
}

const std::string& Sandbox::home() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.home.empty())
        s.home = defaultHome();
    FileSystem::createDirectories(s.home);
    return s.home;
}

std::string Sandbox::documentsPath() { return folder("Documents"); }
std::string Sandbox::cachesPath() { return folder("Library/Caches"); }
std::string Sandbox::preferencesPath() { return folder("Library/Preferences"); }
std::string Sandbox::libraryPath() { return folder("Library"); }
std::string Sandbox::temporaryPath() { return folder("tmp"); }

std::string Sandbox::defaultHome() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative value is passed over, so the default home never depends on the working directory.
    if (data && data[0] == '/')
        return std::string(data) + "/tuftin";
    const char* user = std::getenv("HOME");
    if (user && user[0] == '/')
        return std::string(user) + "/.local/share/tuftin";
    return "/tmp/tuftin";
}

} // namespace platform
