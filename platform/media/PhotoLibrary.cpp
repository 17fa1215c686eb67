/*
 * Both write calls end in save(), which turns optional bytes into a new file in the album folder
 * and answers with either a URL or an error. The answer is always posted to the main run loop,
 * refusals included, so a completion never runs inside the call that asked for it. The folder
 * itself is the only record: names are found by probing it and the listing reads it afresh.
 */
#include "platform/media/PhotoLibrary.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

// A dot before the last slash belongs to a folder: "/a.b/clip" gives an empty extension,
// "/a.b/clip.mp4" gives "mp4".
std::string extensionOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(dot + 1);
}

// The first "IMG_0001.ext" style name not taken yet.
std::string newAssetName(const std::string& folder, const std::string& extension) {
    // Counting starts at 1 each time, so a gap is filled: with 0001 and 0003 taken, 0002 is next.
    // The extension is part of the test, so IMG_0001.jpg does not block IMG_0001.mp4.
    for (int n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d", n);
        const std::string candidate = std::string(name) + (extension.empty() ? "" : "." + extension);
        if (!FileSystem::exists(folder + "/" + candidate))
            return candidate;
    }
}

} // namespace

// The static's initializer runs once, on the first call, so the default factory is registered
// before the lookup below.
std::shared_ptr<PhotoLibrary> PhotoLibrary::shared() {
    static const bool registered = [] {
        Services::registerFactory<PhotoLibrary>([] { return std::make_shared<PhotoLibrary>(); });
        return true;
    }();
    (void)registered;
    return Services::get<PhotoLibrary>();
}

std::string PhotoLibrary::directory() { return Sandbox::home() + "/PhotoLibrary"; }

std::vector<std::string> PhotoLibrary::assetPaths() {
    auto names = FileSystem::contentsOfDirectory(directory());
    names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& n) { return n.starts_with("."); }),
                names.end());
    // Sorted as text, so IMG_10000 comes before IMG_9999.
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    for (const auto& name : names)
        paths.push_back(directory() + "/" + name);
    return paths;
}

void PhotoLibrary::writeVideoAtPathToSavedPhotosAlbum(const std::string& path, Completion completion) {
    // When denied, the source is not read at all; save() tests denied_ first, so the missing bytes
    // are reported as a refusal and not as an unreadable file.
    save(denied_ ? std::nullopt : FileSystem::readFile(path), extensionOf(path), std::move(completion));
}

void PhotoLibrary::writeImageDataToSavedPhotosAlbum(const Data& data, const std::string& extension,
                                                    Completion completion) {
    save(data, extension, std::move(completion));
}

// Exactly one of url and error is set on every path. Present but empty bytes count as readable and
// are written.
void PhotoLibrary::save(const std::optional<Data>& bytes, const std::string& extension, Completion completion) {
    std::optional<std::string> url;
    std::optional<Error> error;
    if (denied_) {
        error = Error::make(kErrorDomain, kAccessDeniedError, "User denied access");
    } else if (!bytes) {
        error = Error::make(kErrorDomain, kUnreadableSourceError, "The file could not be read");
    } else {
        const auto folder = directory();
        Error failure;
        if (!FileSystem::createDirectories(folder, &failure)) {
            error = failure;
        } else {
            const auto name = newAssetName(folder, extension);
            if (FileSystem::writeFileAtomically(folder + "/" + name, *bytes, &failure))
                url = std::string(kAssetUrlScheme) + "://asset/" + name;
            else
                error = failure;
        }
    }
    // Captured by value, since the locals are gone by the time the run loop gets here. An empty
    // completion is allowed; the file is saved all the same.
    RunLoop::main().post([completion = std::move(completion), url, error] {
        if (completion)
            completion(url, error);
    });
}

} // namespace platform
