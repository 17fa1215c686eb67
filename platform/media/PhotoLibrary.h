#pragma once

// PhotoLibrary: the device's photo album. A saved video or picture is copied whole into
// "PhotoLibrary/" at the top of the app home (beside Documents/, outside the app's own folders as
// the device's album is) under a new name, and answered with an asset URL. The copy is written
// under a temporary name and renamed, so it is whole or absent; a write fault (a full disk)
// fails it. A "denied" switch stands for a user who refused the app access.
//
// Installed through Services (the default is this class); completions come on the main run loop.
// Call from the main thread.
//
//   PhotoLibrary::shared()->writeVideoAtPathToSavedPhotosAlbum(path, [](auto url, auto error) { ... });

#include "platform/core/Error.h"
#include "platform/core/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class PhotoLibrary {
public:
    static constexpr const char* kErrorDomain = "PhotoLibraryErrorDomain";
    // The user refused the app access to the album.
    static constexpr int kAccessDeniedError = -3311;
    // The source could not be read.
    static constexpr int kUnreadableSourceError = -3302;
    static constexpr const char* kAssetUrlScheme = "photo-library";

    // The asset URL on success, else the error.
    using Completion = std::function<void(const std::optional<std::string>& assetUrl,
                                          const std::optional<Error>& error)>;

    virtual ~PhotoLibrary() = default;

    static std::shared_ptr<PhotoLibrary> shared();

    virtual void writeVideoAtPathToSavedPhotosAlbum(const std::string& path, Completion completion);
    // `extension` names the picture's format ("png", "jpg").
    virtual void writeImageDataToSavedPhotosAlbum(const Data& data, const std::string& extension,
                                                  Completion completion);

    void setDenied(bool denied) { denied_ = denied; }
    bool isDenied() const { return denied_; }

    // Sandbox::home() + "/PhotoLibrary".
    static std::string directory();
    // The saved files, by name.
    static std::vector<std::string> assetPaths();

private:
    void save(const std::optional<Data>& bytes, const std::string& extension, Completion completion);

    bool denied_ = false;
};

} // namespace platform
