#pragma once

// FormRequest: one multipart POST (form values and file parts in the given order) or a POST of a
// raw body with headers of its own, for uploads. It retries on a time-out (the answer or the upload
// idle for timeOutSeconds) up to numberOfTimesToRetryOnTimeout times, counting in retryCount.
//
// The delegate (not retained) hears, on the main run loop: started (also for each retry), upload
// progress 0..1, then exactly one of finished (any HTTP status) or failed. A cancel fails the
// request with code kCancelled of kErrorDomain, unless it already ended; nothing follows a cancel.
// A time-out past the retries fails with kTimedOut; any other transport failure is passed on as the
// transport reported it. The request keeps itself alive while it runs. Main thread only.

#include "platform/core/Error.h"
#include "platform/core/Object.h"
#include "platform/net/HttpTransport.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class FormRequest;

class FormRequestDelegate {
public:
    virtual ~FormRequestDelegate() = default;
    virtual void requestStarted(FormRequest& request) { (void)request; }
    virtual void requestFinished(FormRequest& request) { (void)request; }
    virtual void requestFailed(FormRequest& request) { (void)request; }
    // Upload progress, 0.0 to 1.0.
    virtual void setProgress(FormRequest& request, float progress) { (void)request, (void)progress; }
};

class FormRequest : public Object, public HttpTransport::Sink {
public:
    static constexpr const char* kErrorDomain = "FormRequestErrorDomain";
    enum ErrorCode : std::int64_t { kTimedOut = 2, kCancelled = 4, kFileUnreadable = 5 };
    static constexpr double kUploadTimeOutSeconds = 15;
    static constexpr int kUploadRetriesOnTimeout = 3;

    static std::shared_ptr<FormRequest> create(std::string url);
    std::string className() const override { return "FormRequest"; }

    void addPostValue(std::string key, std::string value);
    // The file's bytes are read when the request starts.
    void addFile(std::string path, std::string fileName, std::string contentType, std::string field);
    // A file part from bytes in memory.
    void addData(Data bytes, std::string fileName, std::string contentType, std::string field);
    // Sends the body as it is in place of the form.
    void setRawBody(Data body) { rawBody_ = std::move(body); }
    void addRequestHeader(std::string name, std::string value);

    double timeOutSeconds() const { return timeOut_; }
    void setTimeOutSeconds(double seconds) { timeOut_ = seconds; }
    int numberOfTimesToRetryOnTimeout() const { return retriesAllowed_; }
    void setNumberOfTimesToRetryOnTimeout(int times) { retriesAllowed_ = times; }
    // 0 for the first attempt, then 1, 2, ... for the retries.
    int retryCount() const { return retryCount_; }
    void setDelegate(std::weak_ptr<FormRequestDelegate> delegate) { delegate_ = std::move(delegate); }

    void startAsynchronous();
    void cancel();

    bool isFinished() const { return ended_; }
    int responseStatusCode() const { return status_; }
    const Data& responseData() const { return response_; }
    std::string responseString() const { return std::string(response_.begin(), response_.end()); }
    const std::optional<Error>& error() const { return error_; }
    // The body as sent (after the request started).
    const Data& postBody() const { return *body_; }
    const std::string& url() const { return url_; }

    void transferDidReceiveResponse(const HttpResponse& response) override;
    void transferDidReceiveData(const Data& data) override;
    void transferDidComplete(const std::optional<Error>& error) override;
    void transferDidSendBodyData(std::int64_t sent, std::int64_t total) override;

private:
    struct FilePart {
        std::string path, fileName, contentType, field;
        std::optional<Data> bytes{}; // in place of the file at path
    };
    bool buildBody();
    void startAttempt();
    void armTimeOut();
    void timedOut();
    void end(std::optional<Error> error);

    std::string url_;
    std::vector<std::pair<std::string, std::string>> values_;
    std::vector<FilePart> files_;
    std::optional<Data> rawBody_;
    HttpHeaders headers_;
    // Held once and shared with the transport: a large upload is never copied.
    std::shared_ptr<Data> body_ = std::make_shared<Data>();
    std::string contentType_;
    double timeOut_ = kUploadTimeOutSeconds;
    int retriesAllowed_ = kUploadRetriesOnTimeout;
    int retryCount_ = 0;
    std::weak_ptr<FormRequestDelegate> delegate_;
    std::shared_ptr<HttpTransport> transport_;
    std::optional<HttpTransport::TransferId> transfer_;
    std::shared_ptr<Object> keepAlive_;
    int status_ = 0;
    Data response_;
    std::optional<Error> error_;
    bool ended_ = false;
};

} // namespace platform
