/*
 * Sends a video with its texts and Twitter credentials as one form request, then turns the reply
 * into a single result for the feedback. uploadVideo stores the feedback, builds the request and
 * makes the helper its delegate; requestFinished reads the JSON answer and picks the result.
 */
#include "sharing/services/twitter/QZTwitvidVideoPostHelper.h"

#include "sharing/services/QZUploadRequest.h"

#include "shell/foundation/QZJSONArrayExt.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/data/Url.h"
#include "platform/net/ServiceEndpoints.h"

void QZTwitvidVideoPostHelper::uploadVideo(const std::string& path, const std::string& title,
                                           const std::string& description,
                                           const std::shared_ptr<QZTwitterOAuthData>& oAuthData,
                                           std::shared_ptr<QZTaskFeedback> feedback) {
    // Stored first because both the offline path and requestFinished look the feedback up on the
    // helper.
    setFeedback(std::move(feedback));
    auto url = platform::ServiceEndpoints::address("twitvid.upload", kUploadPath);
    if (!url) {
        // Offline: nothing leaves the machine.
        QZUploadRequest::failOffline("twitvid.upload", [self = sharedAs<QZTwitvidVideoPostHelper>()](const platform::Error& e) {
            if (self->feedback())
                self->feedback()->onError(e);
        });
        return;
    }
    request_ = QZUploadRequest::make(*url);
    // Without OAuth data, or without an echo in it, the field is still sent, with an empty value.
    request_->addPostValue("x_verify_credentials_authorization", oAuthData ? oAuthData->echo().value_or("") : "");
    request_->addPostValue("x_auth_service_provider", oAuthData ? oAuthData->verifyUrl() : "");
    request_->addPostValue("message", title);
    request_->addPostValue("format", "json");
    request_->addPostValue("description", description);
    const auto fileUrl = platform::Url::fileUrl(path);
    request_->addFile(path, fileUrl.lastPathComponent(), "video/" + fileUrl.pathExtension(), "media");
    request_->setDelegate(sharedAs<QZTwitvidVideoPostHelper>());
    request_->startAsynchronous();
}

void QZTwitvidVideoPostHelper::cancel() {
    // Before an upload, or after one that failed as offline, there is no request and cancel does
    // nothing.
    if (request_)
        request_->cancel();
}

void QZTwitvidVideoPostHelper::requestFinished(platform::FormRequest& request) {
    // Keeps the helper alive while the feedback runs, since its owner may release it there.
    auto self = shared_from_this();
    auto target = feedback();
    if (!target)
        return;
    const auto reply = QZJSONArrayExt::getDictionaryFromJSONStr(platform::Value(request.responseString()));
    // A reply that is not JSON leaves rsp null, so both dictionary tests below fail and the error
    // with the HTTP status is used.
    const platform::Value& rsp = reply ? (*reply)["rsp"] : platform::Value::null();
    if (rsp.dictionary() && rsp["stat"].asString() == "ok") {
        const std::string media = rsp["media_url"].asString();
        const auto parsed = platform::Url::parse(media);
        // The address must have a scheme: a relative one such as "clips/1" is reported as an
        // error, not as a finished upload.
        if (media.empty() || !parsed || parsed->scheme().empty()) {
            target->onError(platform::Error::make(kErrorDomain, 0, "no media_url in reply"));
            return;
        }
        target->onFinish(platform::Value(platform::UrlString{media}));
        return;
    }
    // Reached when "stat" is not "ok"; a missing "code" becomes 0 while the message is still
    // passed on.
    if (rsp.dictionary() && rsp["err"].dictionary()) {
        const platform::Value& err = rsp["err"];
        target->onError(platform::Error::make(kErrorDomain, err["code"].asInt(0), err["msg"].asString()));
        return;
    }
    // For instance, an HTML page answered with status 502 gives "Upload failed (HTTP 502)".
    target->onError(platform::Error::make(
        kErrorDomain, 0, "Upload failed (HTTP " + std::to_string(request.responseStatusCode()) + ")"));
}
