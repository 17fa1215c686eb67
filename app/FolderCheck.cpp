/*
 * Climbs from the wanted folder towards the root until something exists, and lets that item
 * decide.
 */
#include "app/FolderCheck.h"

#include "platform/core/Error.h"
#include "platform/foundation/files/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool fail(platform::Error* error, int code, const std::string& what, const std::string& path) {
    if (error)
        *error = platform::Error::make("NSPOSIXErrorDomain", code, what + " " + path + ": " + std::strerror(code));
    return false;
}

} // namespace

bool FolderCheck::canMake(const std::string& folder, platform::Error* error) {
    std::error_code ec;
    // Absolute, so the climb ends at a root; "." and ".." are resolved in the text alone.
    fs::path path = fs::absolute(fs::path(folder), ec).lexically_normal();
    for (;;) {
        const auto status = fs::status(path, ec);
        // Not being there only means climbing on; other errors, such as a denied lookup, end the
        // search.
        if (ec && ec != std::errc::no_such_file_or_directory)
            return fail(error, ec.value(), "cannot look at", path.string());
        if (fs::exists(status)) {
            if (!fs::is_directory(status))
                return fail(error, ENOTDIR, "cannot make a folder under", path.string());
            return platform::FileSystem::canAddFile(path.string(), error);
        }
        // The parent of "/" is "/" itself, so without this stop the loop would not end.
        if (!path.has_relative_path())
            return fail(error, ENOENT, "cannot make", folder);
        path = path.parent_path();
    }
}
