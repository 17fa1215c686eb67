/*
 * Builds and starts one multipart video upload, then turns its reply into a single feedback call.
 * postVideo stores the feedback first, so both the offline path and requestFinished can find it.
 * The upload runs asynchronously with this object as its delegate, and requestFinished judges the
 * reply by its JSON body, without looking at the status code.
 */
#include "sharing/services/facebook/QZFacebookVideoPostHelper.h"

#include "sharing/services/facebook/QZFacebookSdkPostHelper.h"
#include "sharing/services/QZUploadRequest.h"

#include "shell/foundation/QZJSONArrayExt.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/data/Url.h"
#include "platform/net/ServiceEndpoints.h"

void QZFacebookVideoPostHelper::postVideo(const std::string& path, const std::string& title,
                                          const std::string& description, const std::string& accessToken,
                                          std::shared_ptr<QZTaskFeedback> feedback) {
    setFeedback(std::move(feedback));
    const auto url = platform::ServiceEndpoints::address("facebook.graph", kPath);
    if (!url) {
        // The callback holds a strong reference, so the helper is still there when the failure
        // arrives.
        QZUploadRequest::failOffline("facebook.graph", [self = sharedAs<QZFacebookVideoPostHelper>()](const platform::Error& e) {
            if (self->feedback())
                self->feedback()->onError(e);
        });
        return;
    }
    request_ = QZUploadRequest::make(*url);
    request_->addPostValue("title", title);
    request_->addPostValue("description", description);
    request_->addPostValue("access_token", accessToken);
    const auto file = platform::Url::fileUrl(path);
    // For /tmp/clip.mp4 the part is named clip.mp4 and typed video/mp4.
    request_->addFile(path, file.lastPathComponent(), "video/" + file.pathExtension(), "source");
    request_->setDelegate(sharedAs<QZFacebookVideoPostHelper>());
    request_->startAsynchronous();
}

void QZFacebookVideoPostHelper::cancel() {
    if (request_)
        request_->cancel();
}

void QZFacebookVideoPostHelper::requestFinished(platform::FormRequest& request) {
    // Keeps the helper alive if the feedback drops the last outside reference to it during a call
    // below.
    auto self = shared_from_this();
    auto target = feedback();
    if (!target)
        return;
    const auto reply = QZJSONArrayExt::getDictionaryFromJSONStr(platform::Value(request.responseString()));
    // An error text wins over an id when a reply carries both.
    if (reply && (*reply)["error_msg"].string()) {
        target->onError(platform::Error::make(*(*reply)["error_msg"].string(), 1));
        return;
    }
    if (reply && reply->dictionary() && !(*reply)["id"].isNull()) {
        target->onFinish(platform::Value(platform::UrlString{QZFacebookSdkPostHelper::videoAddress((*reply)["id"].asString())}));
        return;
    }
    target->onError(platform::Error::make("UNKNOWN", 1));
}
