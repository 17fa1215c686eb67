/*
 * Chains up to three requests on one object: each successful reply makes requestFinished start the
 * next step through start(), which records the step and makes the uploader the request's delegate.
 * step_ tells the shared callbacks which request they are serving, and path_, title_, description_
 * and itemCode_ carry the input from one step to the next. A flow may also be entered at the
 * upload or at the save. Success, failure and cancel go through end(), which drops the request and
 * the delegate.
 */
#include "sharing/services/renren/QZRenrenVideoUploader.h"

#include "sharing/services/renren/QZRenrenApiRequest.h"
#include "sharing/services/QZUploadRequest.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/data/Url.h"
#include "platform/net/ServiceEndpoints.h"

#include <algorithm>

// step_ is set before the request starts because requestStarted, setProgress and requestFinished
// choose their behaviour by it. A null request takes the offline path, where the lambda's shared
// pointer keeps the uploader alive until the error is delivered.
void QZRenrenVideoUploader::start(std::shared_ptr<platform::FormRequest> request, Step step) {
    step_ = step;
    request_ = std::move(request);
    if (!request_) {
        QZUploadRequest::failOffline("renren.api", [self = sharedAs<QZRenrenVideoUploader>()](const platform::Error& e) {
            self->fail(e);
        });
        return;
    }
    request_->setDelegate(sharedAs<QZRenrenVideoUploader>());
    request_->startAsynchronous();
}

void QZRenrenVideoUploader::uploadVideo(const std::string& path, const std::string& title,
                                        const std::string& description,
                                        std::weak_ptr<QZRenrenVideoUploaderDelegate> delegate) {
    delegate_ = std::move(delegate);
    path_ = path;
    title_ = title;
    description_ = description;
    // The address call sends no parameters, so the path and texts stored above wait in the members
    // until the reply arrives.
    start(QZRenrenApiRequest::make(kGetUrlPath, {}), Step::address);
}

void QZRenrenVideoUploader::uploadVideo(const std::string& path, const std::string& title,
                                        const std::string& description, const std::string& uploadUrl,
                                        const std::string& itemCode,
                                        std::weak_ptr<QZRenrenVideoUploaderDelegate> delegate) {
    delegate_ = std::move(delegate);
    path_ = path;
    title_ = title;
    description_ = description;
    // Kept for the save step, which has to name the item this file was uploaded for.
    itemCode_ = itemCode;
    const auto file = platform::Url::fileUrl(path);
    auto request = QZRenrenApiRequest::makeUpload(uploadUrl);
    // The file name and type come from the path: "/tmp/clip.mp4" is sent as "clip.mp4" with type
    // "video/mp4".
    request->addFile(path, file.lastPathComponent(), "video/" + file.pathExtension(), "upload");
    start(std::move(request), Step::upload);
}

void QZRenrenVideoUploader::saveVideoWithTitle(const std::string& title, const std::string& description,
                                               const std::string& itemCode,
                                               std::weak_ptr<QZRenrenVideoUploaderDelegate> delegate) {
    delegate_ = std::move(delegate);
    start(QZRenrenApiRequest::make(kSavePath, {{"item_code", itemCode}, {"title", title}, {"description", description}}),
          Step::save);
}

float QZRenrenVideoUploader::calculateTotalProgress() const {
    // With the address done, half the file sent and the save not begun, this gives 0.1 + 0.4 + 0 =
    // 0.5. The cap keeps a step fraction above 1 from pushing the total past 1.
    const double total = 0.1 * getUrlProgress_ + 0.8 * uploadProgress_ + 0.1 * saveProgress_;
    return static_cast<float>(std::min(1.0, total));
}

void QZRenrenVideoUploader::cancel() {
    // Set before the request is cancelled, so a callback arriving during that call already sees
    // it. The delegate is told from requestFailed or requestFinished, not here, and the flag is
    // never lowered again.
    canceled_ = true;
    if (request_)
        request_->cancel();
}

void QZRenrenVideoUploader::end() {
    step_ = Step::done;
    request_.reset();
    delegate_.reset();
}

// The delegate is locked before end() clears it and called last, so it finds the uploader already
// in Step::done.
void QZRenrenVideoUploader::fail(const platform::Error& error) {
    auto delegate = delegate_.lock();
    end();
    if (delegate)
        delegate->renrenVideoUploadError(error);
}

void QZRenrenVideoUploader::requestStarted(platform::FormRequest&) {
    // A flow entered at the upload or the save reports no start, and a repeated start of the
    // address request is not reported twice.
    if (step_ != Step::address || startReported_)
        return;
    startReported_ = true;
    if (auto d = delegate_.lock())
        d->renrenVideoUploadStarted();
}

// Updates the fraction of the current step and leaves the other two alone: with the address at 1,
// an upload fraction of 0.25 reports 0.1 + 0.2 = 0.3.
void QZRenrenVideoUploader::setProgress(platform::FormRequest&, float progress) {
    (step_ == Step::address ? getUrlProgress_ : step_ == Step::upload ? uploadProgress_ : saveProgress_) = progress;
    if (auto d = delegate_.lock())
        d->renrenVideoUploadProgress(calculateTotalProgress());
}

void QZRenrenVideoUploader::requestFailed(platform::FormRequest& request) {
    // Holds the uploader until this method returns, even if the delegate lets go of it during the
    // call.
    auto self = shared_from_this();
    const auto& error = request.error();
    // Either the uploader's own flag or the request's cancel code counts. The domain is compared
    // too, since a code has meaning only within its domain.
    const bool cancelled = canceled_ || (error && error->domain == platform::FormRequest::kErrorDomain &&
                                         error->code == platform::FormRequest::kCancelled);
    if (cancelled) {
        auto delegate = delegate_.lock();
        end();
        if (delegate)
            delegate->renrenVideoUploadCanceled();
        return;
    }
    // value_or yields a copy, so the error stays valid when end() releases the request it came
    // from.
    fail(error.value_or(QZRenrenApiRequest::uploadFailed()));
}

void QZRenrenVideoUploader::requestFinished(platform::FormRequest& request) {
    auto self = shared_from_this();
    // Tested before the reply is read, so a request that completes after cancel() cannot start the
    // next step.
    if (canceled_) {
        auto delegate = delegate_.lock();
        end();
        if (delegate)
            delegate->renrenVideoUploadCanceled();
        return;
    }
    std::optional<platform::Error> error;
    const platform::Value reply = QZRenrenApiRequest::readReply(request, error);
    if (error) {
        fail(*error);
        return;
    }
    // The text passed in becomes the error's domain and the reply's "code" its number, with 0 as
    // the fallback.
    const auto replyError = [&reply](const std::string& domain) {
        return platform::Error::make(domain, reply["code"].asInt(0));
    };
    switch (step_) {
    case Step::address: {
        if (reply["error_msg"].string()) {
            fail(replyError(*reply["error_msg"].string()));
            return;
        }
        const std::string url = reply["url"].asString();
        const auto parsed = platform::Url::parse(url);
        // Stops before the file is sent if the address is empty, cannot be parsed, or has a scheme
        // other than http or https, such as ftp.
        if (url.empty() || !parsed || (parsed->scheme() != "http" && parsed->scheme() != "https")) {
            fail(QZRenrenApiRequest::uploadFailed());
            return;
        }
        // Completes this step's 0.1 share, so progress during the upload starts from 0.1.
        getUrlProgress_ = 1;
        // The strings passed are this object's own members, so the callee assigns them to
        // themselves; moving from or clearing them first would lose the values.
        uploadVideo(path_, title_, description_, url, reply["item_code"].asString(), delegate_);
        return;
    }
    case Step::upload: {
        const platform::Value& result = reply["result"];
        // A null result gives the general failure. Success needs a numeric 0: the boolean false
        // and the string "0" both go to the last branch, and the fallback of -1 cannot pass for
        // success.
        if (result.isNull()) {
            fail(QZRenrenApiRequest::uploadFailed());
        } else if (result.isNumber() && result.asInt(-1) == 0 && !result.isBool()) {
            uploadProgress_ = 1;
            saveVideoWithTitle(title_, description_, itemCode_, delegate_);
        } else {
            fail(replyError(reply["message"].string() ? *reply["message"].string() : QZRenrenApiRequest::kUploadFailedDomain));
        }
        return;
    }
    case Step::save: {
        // Taken now because end() clears delegate_ before the finish is reported.
        auto delegate = delegate_.lock();
        if (reply["error_msg"].string()) {
            fail(replyError(*reply["error_msg"].string()));
            return;
        }
        saveProgress_ = 1;
        end();
        if (delegate)
            delegate->renrenVideoUploadFinished();
        return;
    }
    default:
        return;
    }
}
