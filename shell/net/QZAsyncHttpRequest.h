#pragma once

// QZAsyncHttpRequest: the one HTTP client of the system's own code. Create it, set its properties
// and its callback, send it once from the main thread, and read the results inside the callback.
// From the send on the request owns itself (a class-level registry, its queue or the request it
// joined holds it): it calls back exactly once, on the main run loop, and is released right
// after; the caller must not touch it once the callback has returned.
//
// Equal requests (same method, whole-second timeout, JSON flag, body digest and URL) share one
// transfer: a later one joins the registered one and calls back right after it with its results.
// A request starts at once only while fewer than the maximum (10) are registered, itself
// included; the others wait and start, oldest first, while fewer than the maximum run. The
// whole answer must arrive within the timeout, and its body is limited (kMaximumBodyLength).
//
//   auto request = QZAsyncHttpRequest::create(url, "GET", true);
//   request->setCallbackSelector(shared_from_this(), [](QZAsyncHttpRequest& r) {
//       if (r.isHTTPSuccess()) use(r.getDataAsString());
//   });
//   request->sendRequest();

#include "platform/core/Error.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/net/UrlConnection.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZAsyncHttpRequest : public platform::Object, public platform::UrlConnectionDelegate {
public:
    using Callback = std::function<void(QZAsyncHttpRequest& request)>;

    static constexpr double kDefaultTimeoutInterval = 60;
    static constexpr std::size_t kInitialReceiveCapacity = 10240;
    // The answers held whole here are the grid and news archives, the server's JSON and the
    // icons and pictures of the screens, all well under a megabyte; a longer body fails the
    // request as a network error (status -1 after a 2xx, or no status when the length was
    // announced), so a broken or hostile server cannot make the app hold more than this.
    static constexpr std::int64_t kMaximumBodyLength = 8LL * 1024 * 1024;

    // The URL passes through QZHttpProxyHelper::getUrl when useProxy is true. Timeout 60 s, JSON on.
    static std::shared_ptr<QZAsyncHttpRequest> create(const std::string& url, const std::string& httpMethod,
                                                      bool useProxy);
    static std::shared_ptr<QZAsyncHttpRequest> create(const std::string& url, const std::string& httpMethod) {
        return create(url, httpMethod, true);
    }
    // A GET through the proxy rewrite.
    static std::shared_ptr<QZAsyncHttpRequest> createWithStringURL(const std::string& url) {
        return create(url, "GET", true);
    }
    ~QZAsyncHttpRequest() override;

    // The target is held until the callback has run (a different previous one is let go); the
    // callback is called with this request when the request ends, if it is set.
    void setCallbackSelector(std::shared_ptr<platform::Object> target, Callback callback);

    // YES when the request was accepted: started, queued or joined to an equal one. NO, with no
    // callback to follow, when sent twice or off the main thread (the caller keeps the request),
    // when dropped for an equal registered request, or when its transfer cannot start (a URL no
    // connection can be made for).
    bool sendRequestWithBody(const std::optional<std::string>& body);
    bool sendRequest() { return sendRequestWithBody(std::nullopt); }

    // Results.
    bool isHTTPSuccess() const { return httpStatus_ >= 200 && httpStatus_ <= 299; }
    // 0 before any answer; -1 when a transfer failed after a 2xx answer.
    int httpStatus() const { return httpStatus_; }
    const std::optional<platform::Error>& httpError() const { return httpError_; }
    // Nothing until the request starts.
    const std::optional<platform::Data>& receivedData() const { return receivedData_; }
    // The received bytes as UTF-8 text; nothing without a receive buffer or for bytes that are not UTF-8.
    std::optional<std::string> getDataAsString() const;
    // The error's description, or "unknown http error".
    std::string getErrorString() const;

    // "<app URL scheme> <bundle version>"
    static std::string userAgent();
    static std::string userAgentWithGzip();
    // Sets "Authorization" to "Basic <hash>" when there is a hash.
    static void setBasicAuthHeader(platform::UrlRequest& request,
                                   const std::optional<std::string>& base64hash);
    static void setMaximumConcurrentRequests(int maximum);

    // Properties.
    const std::string& httpMethod() const { return httpMethod_; }
    void setHttpMethod(std::string method) { httpMethod_ = std::move(method); }
    const std::string& urlStr() const { return urlStr_; }
    void setUrlStr(std::string url) { urlStr_ = std::move(url); }
    double timeoutInterval() const { return timeoutInterval_; }
    void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }
    bool isContentTypeJSON() const { return isContentTypeJSON_; }
    void setIsContentTypeJSON(bool json) { isContentTypeJSON_ = json; }
    const std::optional<std::string>& base64Auth() const { return base64Auth_; }
    void setBase64Auth(std::optional<std::string> auth) { base64Auth_ = std::move(auth); }
    // The longest body this request takes (kMaximumBodyLength unless set): a longer answer stops
    // as it arrives past it and fails as above. Requests joined into one transfer share the
    // first one's limit.
    std::int64_t maximumBodyLength() const { return maximumBodyLength_; }
    void setMaximumBodyLength(std::int64_t bytes) {
        maximumBodyLength_ = std::min(bytes, kMaximumBodyLength);
    }
    bool acceptEncodingGZip() const { return acceptEncodingGZip_; }
    void setAcceptEncodingGZip(bool gzip) { acceptEncodingGZip_ = gzip; }
    // Do not follow 300-307 redirects: call back with the redirect's status instead.
    bool redirectDisabled() const { return redirectDisabled_; }
    void setRedirectDisabled(bool disabled) { redirectDisabled_ = disabled; }
    // Dropped instead of joined while an equal request is registered.
    bool callbackDisbledIfEqualRequestInProgress() const { return callbackDisbledIfEqualRequestInProgress_; }
    void setCallbackDisbledIfEqualRequestInProgress(bool disabled) {
        callbackDisbledIfEqualRequestInProgress_ = disabled;
    }
    unsigned customCachePolicy() const { return customCachePolicy_; }
    void setCustomCachePolicy(unsigned policy) { customCachePolicy_ = policy; }
    int requestId() const { return requestId_; }
    void setRequestId(int id) { requestId_ = id; }
    const std::string& requestIdStr() const { return requestIdStr_; }
    void setRequestIdStr(std::string id) { requestIdStr_ = std::move(id); }
    const platform::Dictionary& userParams() const { return userParams_; }
    void setUserParams(platform::Dictionary params) { userParams_ = std::move(params); }

    // State, for the curious and for tests.
    bool doingCallback() const { return doingCallback_; }
    const std::optional<std::string>& requestKey() const { return requestKey_; }
    // The registry key a request with this body would have.
    std::string makeRequestKey(const std::optional<std::string>& body) const;

    // Class-level counts, for tests and diagnostics.
    static std::size_t registeredRequestCount();
    static std::size_t pendingRequestCount();
    static int runningRequestCount();

    std::string className() const override { return "QZAsyncHttpRequest"; }

    // platform::UrlConnectionDelegate; the transfer's events.
    std::optional<platform::UrlRequest>
    connectionWillSendRequest(platform::UrlConnection& connection, const platform::UrlRequest& request,
                              const platform::HttpResponse& redirect) override;
    void connectionDidReceiveResponse(platform::UrlConnection& connection,
                                      const platform::HttpResponse& response) override;
    void connectionDidReceiveData(platform::UrlConnection& connection, const platform::Data& data) override;
    void connectionDidFailWithError(platform::UrlConnection& connection,
                                    const platform::Error& error) override;
    void connectionDidFinishLoading(platform::UrlConnection& connection) override;

protected:
    QZAsyncHttpRequest() = default;
    // The work of the initialisers, for subclasses' create.
    void setUp(const std::string& url, const std::string& httpMethod, bool useProxy);

private:
    enum class StartFrom { Send, Drain };
    bool start(const std::optional<std::string>& body, StartFrom from);
    platform::UrlRequest makeRequest(const std::optional<std::string>& body) const;
    void failSoon(platform::Error error);
    void didFail(const platform::Error& error);
    void doCallbackCall();
    void unregister();
    static void checkForPendingRequests();

    std::string httpMethod_;
    double timeoutInterval_ = kDefaultTimeoutInterval;
    bool isContentTypeJSON_ = true;
    std::string urlStr_;
    std::optional<std::string> base64Auth_;
    bool acceptEncodingGZip_ = false;
    std::int64_t maximumBodyLength_ = kMaximumBodyLength;
    std::optional<platform::Data> receivedData_;
    std::shared_ptr<platform::UrlConnection> connection_;
    std::vector<std::shared_ptr<QZAsyncHttpRequest>> otherEqualRequests_;
    bool callbackDisbledIfEqualRequestInProgress_ = false;
    std::shared_ptr<platform::Object> callbackTarget_;
    Callback callbackSelector_;
    bool doingCallback_ = false;
    std::optional<platform::Error> httpError_;
    int httpStatus_ = 0;
    std::optional<std::string> requestKey_;
    bool redirectDidCallback_ = false;
    bool redirectDisabled_ = false;
    std::string requestIdStr_;
    std::optional<std::string> requestBody_;
    platform::Dictionary userParams_;
    int requestId_ = 0;
    unsigned customCachePolicy_ = 0;
    // Set by the first send that was not refused: a queued or joined request has no receive
    // buffer yet, and a second send of it would register it twice.
    bool sent_ = false;
};
