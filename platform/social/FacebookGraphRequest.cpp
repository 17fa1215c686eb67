/*
 * Sends one graph call through FormRequest and turns its outcome into a completion call.
 * startWithCompletionHandler chooses the body format from the parameter values and makes this
 * object the delegate; requestFinished and requestFailed then map the outcome to a result or an
 * error and hand it to complete(). The object holds a reference to itself from the start until
 * complete() gives it up. The progress receiver is shared by all requests and held weakly.
 */
#include "platform/social/FacebookGraphRequest.h"

#include "platform/foundation/data/Json.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/data/Url.h"
#include "platform/net/ServiceEndpoints.h"

namespace platform {

namespace {

std::weak_ptr<FacebookProgressReceiver>& receiverSlot() {
    // Allocated on first use and never freed, so the slot stays valid even while static objects
    // are destroyed at exit.
    static auto* slot = new std::weak_ptr<FacebookProgressReceiver>();
    return *slot;
}

} // namespace

std::shared_ptr<FacebookGraphRequest> FacebookGraphRequest::create(std::string accessToken, std::string graphPath,
                                                                   Dictionary parameters, std::string httpMethod) {
    auto request = std::make_shared<FacebookGraphRequest>();
    request->token_ = std::move(accessToken);
    request->path_ = std::move(graphPath);
    request->parameters_ = std::move(parameters);
    request->method_ = std::move(httpMethod);
    return request;
}

void FacebookGraphRequest::setCurrentProgressReceiver(std::weak_ptr<FacebookProgressReceiver> receiver) {
    receiverSlot() = std::move(receiver);
}

std::shared_ptr<FacebookProgressReceiver> FacebookGraphRequest::currentProgressReceiver() {
    return receiverSlot().lock();
}

void FacebookGraphRequest::startWithCompletionHandler(Completion completion) {
    completion_ = std::move(completion);
    keepAlive_ = shared_from_this();
    // "me/feed" and "/me/feed" both become "/me/feed".
    const std::string path = path_.starts_with('/') ? path_ : "/" + path_;
    const auto url = ServiceEndpoints::address("facebook.graph", path);
    if (!url) {
        // Posted rather than called directly, so this method returns before the completion runs,
        // as it does for a call that goes over the network.
        RunLoop::main().post([self = sharedAs<FacebookGraphRequest>()] {
            self->complete(Value(), ServiceEndpoints::offlineError("facebook.graph"));
        });
        return;
    }
    request_ = FormRequest::create(*url);
    bool multipart = false;
    // A single data value switches the whole body to multipart.
    for (const auto& [key, value] : parameters_)
        multipart = multipart || value.data();
    if (multipart) {
        // Two passes put the text values and the token ahead of the file parts, whatever the order
        // of the keys.
        for (const auto& [key, value] : parameters_)
            if (!value.data())
                request_->addPostValue(key, value.asString());
        request_->addPostValue("access_token", token_);
        for (const auto& [key, value] : parameters_)
            if (const Data* bytes = value.data())
                request_->addData(*bytes, key, "application/octet-stream", key);
    } else {
        std::string form;
        auto add = [&form](const std::string& key, const std::string& value) {
            // The separator is added from the second pair on: a message "hi" and a token "T" give
            // "message=hi&access_token=T".
            form += (form.empty() ? "" : "&") + Url::percentEncode(key) + "=" + Url::percentEncode(value);
        };
        for (const auto& [key, value] : parameters_)
            add(key, value.asString());
        add("access_token", token_);
        request_->setRawBody(Data(form.begin(), form.end()));
        request_->addRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    }
    request_->setDelegate(sharedAs<FacebookGraphRequest>());
    request_->startAsynchronous();
}

void FacebookGraphRequest::cancel() {
    if (request_)
        request_->cancel();
}

void FacebookGraphRequest::complete(const Value& result, const std::optional<Error>& error) {
    // The local keeps the object alive until the completion has returned. The completion is moved
    // out as well, so a second outcome would find nothing to call.
    auto self = std::move(keepAlive_);
    if (auto completion = std::move(completion_))
        completion(result, error);
}

void FacebookGraphRequest::requestFinished(FormRequest& request) {
    const int status = request.responseStatusCode();
    const auto reply = Json::parse(request.responseData());
    const bool object = reply && reply->dictionary();
    // Tested before the status, so the service's own message wins over "HTTP status 400", and an
    // "error" object inside a 200 reply still counts as a failure.
    if (object && (*reply)["error"].dictionary()) {
        complete(Value(), Error::make(kErrorDomain, kGraphError, (*reply)["error"]["message"].asString()));
        return;
    }
    if (status < 200 || status > 299) {
        complete(Value(), Error::make(kErrorDomain, kHttpStatus, "HTTP status " + std::to_string(status)));
        return;
    }
    complete(object ? *reply : Value(), std::nullopt);
}

void FacebookGraphRequest::requestFailed(FormRequest& request) {
    const auto& error = request.error();
    // FormRequest reports a cancelled call as a failure; it is translated here so that callers
    // need to know only this class's error domain.
    if (error && error->domain == FormRequest::kErrorDomain && error->code == FormRequest::kCancelled)
        complete(Value(), Error::make(kErrorDomain, kOperationCancelled, "The operation was cancelled."));
    else
        complete(Value(), error.value_or(Error::make(kErrorDomain, kHttpStatus, "The request failed.")));
}

void FacebookGraphRequest::setProgress(FormRequest& request, float progress) {
    // The fraction is turned back into bytes: 0.25 of a 2000-byte body reports (500, 2000). The
    // product is taken in double because a float cannot hold every byte count above 16 MB exactly.
    const auto expected = static_cast<std::int64_t>(request.postBody().size());
    if (auto receiver = currentProgressReceiver())
        receiver->connectionDidSendBodyData(static_cast<std::int64_t>(static_cast<double>(expected) * progress), expected);
}

} // namespace platform
