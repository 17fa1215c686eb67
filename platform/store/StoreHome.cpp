/*
 * Finds or makes the random name that marks this app home. identity() returns the saved name if it
 * is valid; otherwise it sets a bad file aside, draws a new name and saves it before handing it
 * out.
 */
#include "platform/store/StoreHome.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"

#include <algorithm>
#include <random>

namespace platform {

namespace {

// Wants 16 to 64 lower-case hex digits; a name made below has 32.
bool isIdentity(const std::string& text) {
    return text.size() >= 16 && text.size() <= 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

} // namespace

std::string StoreHome::path() {
    return Sandbox::libraryPath() + "/" + kFileName;
}

std::string StoreHome::identity() {
    const std::string file = path();
    if (FileSystem::exists(file)) {
        std::string text = FileSystem::readText(file).value_or("");
        // The save ends the name with a newline, which has to go before the check.
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        if (isIdentity(text))
            return text;
        // An older ".bad" file is removed first to leave the name free for the move.
        FileSystem::removeItem(file + ".bad");
        FileSystem::moveItem(file, file + ".bad");
        Log::warning("store: " + file + " names no home; set aside as " + file +
                     ".bad, and the payments it named wait for a home that names it");
    }
    std::random_device random;
    const std::string made = format("%08x%08x%08x%08x", random(), random(), random(), random());
    // An unsaved name is not returned: the next start could not find it again, and payments marked
    // with it would belong to no home.
    if (Error error; !FileSystem::writeTextAtomically(file, made + "\n", &error)) {
        Log::error("store: cannot save " + file + ": " + error.localizedDescription() +
                   "; this run's payments name no home");
        return {};
    }
    return made;
}

} // namespace platform
