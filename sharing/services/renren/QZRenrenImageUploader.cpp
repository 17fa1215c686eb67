/*
 * Sends one photo and reports its course to a weakly held delegate. uploadImage wraps the delegate
 * in feedback blocks for start, progress, cancel and error, then builds and starts the request.
 * The reply takes another path: requestFinished reads it and calls the delegate directly. A
 * delegate that has gone is silently skipped throughout.
 */
#include "sharing/services/renren/QZRenrenImageUploader.h"

#include "sharing/core/QZBlockProgressTaskFeedback.h"
#include "sharing/services/renren/QZRenrenApiRequest.h"
#include "sharing/services/QZUploadRequest.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/data/Url.h"
#include "platform/net/ServiceEndpoints.h"

void QZRenrenImageUploader::uploadImage(const std::string& path, const std::string& caption,
                                        std::weak_ptr<QZRenrenImageUploaderDelegate> delegate) {
    delegate_ = delegate;
    // Success is reported by requestFinished, so the finish block is left empty.
    setFeedback(QZBlockProgressTaskFeedback::initWithBlocks(
        [delegate] {
            if (auto d = delegate.lock())
                d->renrenImageUploadStarted();
        },
        [delegate](float progress) {
            if (auto d = delegate.lock())
                d->renrenImageUploadProgress(progress);
        },
        [delegate] {
            if (auto d = delegate.lock())
                d->renrenImageUploadCanceled();
        },
        [](const platform::Value&) {},
        [delegate](const platform::Error& error) {
            if (auto d = delegate.lock())
                d->renrenImageUploadError(error);
        }));
    // Offline this leaves request_ null, so a later cancel does nothing.
    request_ = QZRenrenApiRequest::make(kPath, {{"caption", caption}});
    if (!request_) {
        QZUploadRequest::failOffline("renren.api", [delegate](const platform::Error& e) {
            if (auto d = delegate.lock())
                d->renrenImageUploadError(e);
        });
        return;
    }
    // The file joins after signing, so the signature covers the caption but not the image.
    request_->addFile(path, platform::Url::fileUrl(path).lastPathComponent(), "image/jpeg", "data");
    request_->setDelegate(sharedAs<QZRenrenImageUploader>());
    request_->startAsynchronous();
}

void QZRenrenImageUploader::cancel() {
    if (request_)
        request_->cancel();
}

void QZRenrenImageUploader::requestFinished(platform::FormRequest& request) {
    // The delegate may release the last outside reference to this uploader during a call below.
    auto self = shared_from_this();
    auto delegate = delegate_.lock();
    if (!delegate)
        return;
    std::optional<platform::Error> error;
    const platform::Value reply = QZRenrenApiRequest::readReply(request, error);
    if (error)
        delegate->renrenImageUploadError(*error);
    else if (reply["error_msg"].string())
        delegate->renrenImageUploadError(platform::Error::make(*reply["error_msg"].string(), 5));
    else
        delegate->renrenImageUploadFinished();
}
