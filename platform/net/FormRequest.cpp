/*
 * Builds one POST body and drives it through the transport to a single end. startAsynchronous
 * builds the body once; each attempt in startAttempt shares it and moves on through the transfer
 * callbacks, which collect the answer and re-arm an idle timer. Time-outs from that timer and from
 * the transport meet in timedOut, which either starts the next attempt or goes to end. Success,
 * other failures and cancel go through end as well, where ended_ lets just the first one reach the
 * delegate. keepAlive_ marks a running request and owns it from start to end.
 */
#include "platform/net/FormRequest.h"

#include "platform/core/Random.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/net/UrlError.h"

#include <filesystem>
#include <fstream>

namespace platform {

namespace {

constexpr const char* kTimeOutKey = "formRequestTimeOut";

void append(Data& body, std::string_view text) { body.insert(body.end(), text.begin(), text.end()); }

} // namespace

std::shared_ptr<FormRequest> FormRequest::create(std::string url) {
    auto request = std::make_shared<FormRequest>();
    request->url_ = std::move(url);
    return request;
}

void FormRequest::addPostValue(std::string key, std::string value) { values_.emplace_back(std::move(key), std::move(value)); }

void FormRequest::addFile(std::string path, std::string fileName, std::string contentType, std::string field) {
    files_.push_back({std::move(path), std::move(fileName), std::move(contentType), std::move(field)});
}

void FormRequest::addData(Data bytes, std::string fileName, std::string contentType, std::string field) {
    files_.push_back({{}, std::move(fileName), std::move(contentType), std::move(field), std::move(bytes)});
}

void FormRequest::addRequestHeader(std::string name, std::string value) {
    headers_.emplace_back(std::move(name), std::move(value));
}

// Values first, in their order, then the files in theirs.
bool FormRequest::buildBody() {
    if (rawBody_) {
        // Moved, not copied: a raw upload body is held once.
        body_ = std::make_shared<Data>(std::move(*rawBody_));
        // rawBody_ stays engaged after the clear, so startAttempt still sees a raw upload and adds
        // no Content-Type of its own.
        rawBody_->clear();
        return true;
    }
    auto body = std::make_shared<Data>();
    const std::string boundary = "----TuftinFormBoundary" + std::to_string(Random::shared().uniform(1u << 30));
    contentType_ = "multipart/form-data; boundary=" + boundary;
    // Room for the whole form at once: growing past a large file would copy it.
    std::size_t room = 4096 + boundary.size() * (values_.size() + files_.size() + 1);
    // The 64 covers the fixed text of a value part: 49 bytes besides boundary, key and value.
    for (const auto& [key, value] : values_)
        room += key.size() + value.size() + 64;
    for (const auto& file : files_) {
        // A file whose size cannot be had counts as 0 here; opening it below decides whether the
        // build fails.
        std::error_code error;
        const auto size = file.bytes ? file.bytes->size() : std::filesystem::file_size(file.path, error);
        room += file.fileName.size() + file.contentType.size() + file.field.size() + 128 +
                (error ? 0 : static_cast<std::size_t>(size));
    }
    body->reserve(room);
    for (const auto& [key, value] : values_) {
        append(*body, "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + key + "\"\r\n\r\n");
        append(*body, value);
        append(*body, "\r\n");
    }
    for (const auto& file : files_) {
        append(*body, "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + file.field +
                          "\"; filename=\"" + file.fileName + "\"\r\nContent-Type: " + file.contentType + "\r\n\r\n");
        if (file.bytes) {
            body->insert(body->end(), file.bytes->begin(), file.bytes->end());
            append(*body, "\r\n");
            continue;
        }
        // Read straight into the body, so the file is in memory once.
        std::ifstream in(file.path, std::ios::binary | std::ios::ate);
        if (!in)
            return false;
        const auto size = static_cast<std::size_t>(in.tellg());
        in.seekg(0);
        const std::size_t at = body->size();
        body->resize(at + size);
        if (size > 0 && !in.read(reinterpret_cast<char*>(body->data() + at), static_cast<std::streamsize>(size)))
            return false;
        append(*body, "\r\n");
    }
    append(*body, "--" + boundary + "--\r\n");
    body_ = std::move(body);
    return true;
}

void FormRequest::startAsynchronous() {
    if (keepAlive_ || ended_)
        return;
    // Set before the body is built, so that cancel works even while only the failure below is
    // pending.
    keepAlive_ = shared_from_this();
    transport_ = HttpTransport::shared();
    if (!buildBody()) {
        // Posted, so the delegate hears the failure after this call has returned, and without a
        // requestStarted. A cancel before then wins, as end ignores the second call.
        std::weak_ptr<Object> weak = shared_from_this();
        RunLoop::main().post([this, weak] {
            if (auto self = weak.lock())
                end(Error::make(kErrorDomain, kFileUnreadable, "A file of the form could not be read."));
        });
        return;
    }
    startAttempt();
}

void FormRequest::startAttempt() {
    UrlRequest request(url_);
    request.httpMethod = "POST";
    request.sharedBody = body_;
    request.timeoutInterval = timeOut_;
    if (!contentType_.empty() && !rawBody_)
        request.setValue(contentType_, "Content-Type");
    for (const auto& [name, value] : headers_)
        request.setValue(value, name);
    status_ = 0;
    response_.clear();
    // Posted before the transfer starts, so that it comes before the transfer's events.
    std::weak_ptr<Object> weak = shared_from_this();
    RunLoop::main().post([this, weak, attempt = retryCount_] {
        auto self = weak.lock();
        // Drops a start notice that a cancel or a newer attempt has overtaken.
        if (!self || ended_ || attempt != retryCount_)
            return;
        if (auto delegate = delegate_.lock())
            delegate->requestStarted(*this);
    });
    // The sink pointer shares ownership with the request, so the transport's weak reference
    // expires together with it.
    auto self = shared_from_this();
    transfer_ = transport_->start(request, std::shared_ptr<HttpTransport::Sink>(self, static_cast<HttpTransport::Sink*>(this)));
    armTimeOut();
}

// The time-out counts from the last sign of life of the attempt.
void FormRequest::armTimeOut() {
    // Removing the old timer first leaves one pending; otherwise an earlier one would fire in the
    // midst of a live transfer.
    RunLoop::main().cancelPreviousPerformRequests(this, kTimeOutKey);
    RunLoop::main().performAfterDelay(shared_from_this(), timeOut_, [this] { timedOut(); }, kTimeOutKey);
}

void FormRequest::timedOut() {
    if (ended_)
        return;
    if (transfer_)
        transport_->cancel(*transfer_);
    transfer_.reset();
    // With 3 retries allowed, attempts 0 to 3 run, so at 15 seconds each a silent server brings
    // kTimedOut after about 60 seconds.
    if (retryCount_ < retriesAllowed_) {
        ++retryCount_;
        startAttempt();
        return;
    }
    end(Error::make(kErrorDomain, kTimedOut, "The request timed out."));
}

void FormRequest::transferDidReceiveResponse(const HttpResponse& response) {
    status_ = response.statusCode;
    armTimeOut();
}

void FormRequest::transferDidReceiveData(const Data& data) {
    response_.insert(response_.end(), data.begin(), data.end());
    armTimeOut();
}

void FormRequest::transferDidSendBodyData(std::int64_t sent, std::int64_t total) {
    armTimeOut();
    // A total of 0 would divide by zero. 50 sent of 200 reports 0.25.
    if (total <= 0)
        return;
    if (auto delegate = delegate_.lock())
        delegate->setProgress(*this, static_cast<float>(static_cast<double>(sent) / static_cast<double>(total)));
}

void FormRequest::transferDidComplete(const std::optional<Error>& error) {
    // Forgotten first, so that timedOut does not cancel a transfer that has already completed.
    transfer_.reset();
    if (error && error->domain == UrlError::kDomain && error->code == UrlError::TimedOut) {
        timedOut();
        return;
    }
    end(error);
}

void FormRequest::cancel() {
    // An empty keepAlive_ with ended_ unset means not started: cancelling does nothing, and the
    // request can still be started.
    if (ended_ || !keepAlive_)
        return;
    if (transfer_)
        transport_->cancel(*transfer_);
    transfer_.reset();
    end(Error::make(kErrorDomain, kCancelled, "The request was cancelled."));
}

void FormRequest::end(std::optional<Error> error) {
    if (ended_)
        return;
    // Set before the delegate is called, so a cancel from inside its callback returns at once.
    ended_ = true;
    error_ = std::move(error);
    RunLoop::main().cancelPreviousPerformRequests(this);
    // The local reference keeps the object alive through the delegate call; it may be destroyed on
    // return.
    auto self = std::move(keepAlive_);
    if (auto delegate = delegate_.lock()) {
        if (error_)
            delegate->requestFailed(*this);
        else
            delegate->requestFinished(*this);
    }
}

} // namespace platform
