/*
 * Copies the picture file's bytes into the photo album. The start is reported before the file is
 * read, so a read error also follows a start; otherwise the album's completion gives the one final
 * answer. The flow keeps no state of its own for the publish.
 */
#include "sharing/flows/QZPhotosImageSharingFlow.h"

#include "sharing/core/QZTaskFeedback.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/media/PhotoLibrary.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

void QZPhotosImageSharingFlow::publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                   std::shared_ptr<QZViewController>) {
    using platform::PhotoLibrary;
    feedback->onStart();
    // No share file and an unreadable one both give no bytes and so the same error.
    const auto bytes = shareFile() ? platform::FileSystem::readFile(*shareFile()) : std::nullopt;
    if (!bytes) {
        feedback->onError(platform::Error::make(
            PhotoLibrary::kErrorDomain, PhotoLibrary::kUnreadableSourceError, "The file could not be read"));
        return;
    }
    std::string extension = std::filesystem::path(*shareFile()).extension().string();
    // The album gets the extension without its dot and in lower case: "photo.JPG" gives "jpg", and
    // a name without an extension gives "png".
    if (!extension.empty())
        extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The completion holds its own reference to the feedback and does not touch the flow, so it
    // can report even after the flow is gone.
    PhotoLibrary::shared()->writeImageDataToSavedPhotosAlbum(
        *bytes, extension.empty() ? "png" : extension,
        [feedback](const std::optional<std::string>& url, const std::optional<platform::Error>& error) {
            if (error)
                feedback->onError(*error);
            else
                feedback->onFinish(platform::Value(platform::UrlString{url.value_or(std::string())}));
        });
}
