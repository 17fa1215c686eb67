/*
 * Hands the recorded video's path to the photo album and turns the album's completion into a
 * finish or an error on the feedback, which the completion itself keeps alive.
 */
#include "sharing/flows/QZPhotosVideoSharingFlow.h"

#include "sharing/core/QZTaskFeedback.h"

#include "platform/media/PhotoLibrary.h"

QZPhotosVideoSharingFlow::QZPhotosVideoSharingFlow() { setId(std::string(kPhotos)); }

void QZPhotosVideoSharingFlow::publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                   std::shared_ptr<QZViewController>) {
    feedback->onStart();
    // Comes after onStart, so a missing video is reported as a start followed by an error;
    // checkShareFile sends that error itself.
    if (!checkShareFile(*feedback))
        return;
    platform::PhotoLibrary::shared()->writeVideoAtPathToSavedPhotosAlbum(
        *shareFile(), [feedback](const std::optional<std::string>& url, const std::optional<platform::Error>& error) {
            if (error)
                feedback->onError(*error);
            else
                feedback->onFinish(platform::Value(platform::UrlString{url.value_or(std::string())}));
        });
}
