/*
 * Runs HTTP transfers, sharing one among equal requests and limiting how many go on at once. A
 * send builds a key from the request and then joins the registered request with that key, starts a
 * connection or waits in a queue. The connection's events fill the buffer, status and error. Both
 * endings, finished and failed, meet in doCallbackCall, which calls back, hands the results to the
 * joined requests, gives up the slot and lets waiting requests start. The registry, queue and
 * running count are shared state used here without a lock, so a send off the main thread is
 * refused.
 */
#include "shell/net/QZAsyncHttpRequest.h"

#include "shell/net/QZHttpProxyHelper.h"
#include "shell/net/QZNetworkActivityIndicator.h"
#include "shell/net/QZURLUtils.h"
#include "shell/foundation/QZUtils.h"
#include "shell/detail/NetworkState.h"


#include "platform/core/Format.h"
#include "platform/core/Utf16.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/net/UrlError.h"

namespace {

shell::detail::RequestQueueState& queue() {
    return shell::detail::networkState().requests;
}

} // namespace

std::shared_ptr<QZAsyncHttpRequest> QZAsyncHttpRequest::create(const std::string& url,
                                                               const std::string& httpMethod, bool useProxy) {
    std::shared_ptr<QZAsyncHttpRequest> request(new QZAsyncHttpRequest());
    request->setUp(url, httpMethod, useProxy);
    return request;
}

void QZAsyncHttpRequest::setUp(const std::string& url, const std::string& httpMethod, bool useProxy) {
    // The rewrite happens once, here: a fallback switched on or off later does not change this
    // request, and a URL given to setUrlStr is used as it is.
    urlStr_ = useProxy ? QZHttpProxyHelper::getUrl(url) : url;
    httpMethod_ = httpMethod;
    timeoutInterval_ = kDefaultTimeoutInterval;
    isContentTypeJSON_ = true;
}

// The normal endings reset connection_ before calling back, so there is something to cancel only
// when the request is let go in mid-transfer.
QZAsyncHttpRequest::~QZAsyncHttpRequest() {
    if (connection_)
        connection_->cancel();
}

void QZAsyncHttpRequest::setCallbackSelector(std::shared_ptr<platform::Object> target, Callback callback) {
    callbackTarget_ = std::move(target);
    callbackSelector_ = std::move(callback);
}

// Joins the parts without separators: a GET with 60 s, JSON on and no body gives "GET601(null)"
// followed by the URL. The timeout is rounded, so 60 and 60.4 give the same key. Settings outside
// the key, such as the redirect flag or the body limit, do not keep two requests apart; the
// registered request's settings then count for both.
std::string QZAsyncHttpRequest::makeRequestKey(const std::optional<std::string>& body) const {
    std::string digest = body ? QZURLUtils::sha1StringWithString(*body) : "(null)";
    return platform::format("%@%.0f%d%@%@", httpMethod_, timeoutInterval_, isContentTypeJSON_ ? 1 : 0, digest,
                            urlStr_);
}

bool QZAsyncHttpRequest::sendRequestWithBody(const std::optional<std::string>& body) {
    // sent_ covers queued and joined requests, which have no buffer yet; receivedData_ covers
    // started ones.
    if (sent_ || receivedData_ || !platform::RunLoop::isMainThread())
        return false;
    auto self = std::static_pointer_cast<QZAsyncHttpRequest>(shared_from_this());
    auto& state = queue();
    std::string key = makeRequestKey(body);
    if (auto it = state.registry.find(key); it != state.registry.end()) {
        const auto& registered = it->second;
        // Once the registered request is calling back, its list of joined requests may already
        // have been taken, and one added after that would never be called. So an equal request
        // sent from inside the callback is refused too.
        if (callbackDisbledIfEqualRequestInProgress_ || registered->doingCallback_)
            return false; // dropped: no callback
        if (registered->otherEqualRequests_.empty())
            registered->otherEqualRequests_.reserve(2);
        registered->otherEqualRequests_.push_back(self);
        sent_ = true;
        // Each joined request switches the indicator on for itself, because its own doCallbackCall
        // switches it off once.
        QZNetworkActivityIndicator::on();
        return true;
    }
    sent_ = true;
    requestKey_ = key;
    state.registry.emplace(key, self);
    // The new request is already counted in the size. With a maximum of 10 and no request ended
    // yet, sends 1 to 9 start at once and sends 10 to 12 wait.
    if (static_cast<int>(state.registry.size()) < state.maximum)
        return start(body, StartFrom::Send);
    // Kept only for a waiting request, since checkForPendingRequests starts it after this call has
    // returned.
    requestBody_ = body;
    state.pending.push_back(self);
    return true;
}

platform::UrlRequest QZAsyncHttpRequest::makeRequest(const std::optional<std::string>& body) const {
    platform::UrlRequest request(urlStr_);
    request.httpMethod = httpMethod_;
    request.timeoutInterval = timeoutInterval_;
    request.maximumBodyLength = maximumBodyLength_;
    setBasicAuthHeader(request, base64Auth_);
    if (isContentTypeJSON_) {
        request.setValue("application/json", "Accept");
        request.setValue("application/json", "Content-Type");
    }
    request.cachePolicy = customCachePolicy_;
    if (acceptEncodingGZip_) {
        request.setValue("gzip, deflate", "Accept-Encoding");
        request.setValue(userAgentWithGzip(), "User-Agent");
    }
    if (body)
        request.body.assign(body->begin(), body->end());
    return request;
}

bool QZAsyncHttpRequest::start(const std::optional<std::string>& body, StartFrom from) {
    auto self = shared_from_this();
    receivedData_ = platform::Data();
    receivedData_->reserve(kInitialReceiveCapacity);
    QZNetworkActivityIndicator::on();
    if (QZHttpProxyHelper::isUnconfiguredServerUrl(urlStr_)) {
        // The maker's servers are not configured in this run: offline, without touching the network.
        failSoon(platform::UrlError::make(platform::UrlError::NotConnectedToInternet,
                                          "no server is configured for " + urlStr_, urlStr_));
        return true;
    }
    // The connection gets a weak reference to its delegate; the registry entry is what keeps this
    // request alive during the transfer.
    connection_ = platform::UrlConnection::create(makeRequest(body), weakAs<QZAsyncHttpRequest>());
    if (connection_) {
        ++queue().running;
        return true;
    }
    // No connection for this URL. Left registered it would never call back, keep the indicator
    // on, swallow every equal request and hold a slot for good: it leaves instead.
    platform::Error error =
        platform::UrlError::make(platform::UrlError::BadUrl, "unsupported URL \"" + urlStr_ + "\"", urlStr_);
    if (from == StartFrom::Drain) {
        // Its send answered YES, so it owes its caller one callback.
        failSoon(std::move(error));
        return true;
    }
    // Takes back what this send did, indicator and registration. The running count was not raised
    // on this path, so it is left alone.
    QZNetworkActivityIndicator::off();
    unregister();
    return false;
}

// Ends the request with an error on a later turn of the main run loop, so the callback cannot run
// inside the caller's send. It takes a slot like a real connection, because doCallbackCall gives
// one back for every registered request.
void QZAsyncHttpRequest::failSoon(platform::Error error) {
    ++queue().running;
    platform::RunLoop::main().post([weak = weakAs<QZAsyncHttpRequest>(), error = std::move(error)] {
        if (auto self = weak.lock())
            self->didFail(error);
    });
}

void QZAsyncHttpRequest::unregister() {
    auto& state = queue();
    if (!requestKey_)
        return;
    // Only this request's own entry is erased, never one that another request holds under the same
    // key.
    if (auto it = state.registry.find(*requestKey_); it != state.registry.end() && it->second.get() == this)
        state.registry.erase(it);
    requestKey_.reset();
}

std::optional<platform::UrlRequest>
QZAsyncHttpRequest::connectionWillSendRequest(platform::UrlConnection&, const platform::UrlRequest& request,
                                              const platform::HttpResponse& redirect) {
    if (!redirectDisabled_)
        return request;
    httpStatus_ = redirect.statusCode;
    // Statuses outside 300 to 307, such as 308, are followed even with redirects disabled.
    if (httpStatus_ < 300 || httpStatus_ > 307)
        return request;
    // Set before the callback, so that later events of this transfer cannot change the status,
    // buffer or error.
    redirectDidCallback_ = true;
    connection_.reset();
    doCallbackCall();
    return std::nullopt; // refused: the connection stops, so nothing more reaches this request
}

void QZAsyncHttpRequest::connectionDidReceiveResponse(platform::UrlConnection&,
                                                      const platform::HttpResponse& response) {
    if (redirectDidCallback_)
        return;
    // Each response starts an empty buffer, so bytes from an earlier one do not end up in front of
    // this body.
    receivedData_.emplace();
    httpStatus_ = response.statusCode;
}

void QZAsyncHttpRequest::connectionDidReceiveData(platform::UrlConnection&, const platform::Data& data) {
    if (redirectDidCallback_)
        return;
    if (!receivedData_)
        receivedData_.emplace();
    receivedData_->insert(receivedData_->end(), data.begin(), data.end());
}

void QZAsyncHttpRequest::connectionDidFailWithError(platform::UrlConnection&, const platform::Error& error) {
    didFail(error);
}

void QZAsyncHttpRequest::didFail(const platform::Error& error) {
    if (redirectDidCallback_)
        return;
    // The body broke off after a 2xx status. Keeping 200 would make isHTTPSuccess true for a
    // partial answer; a 404 is kept, as it already reads as a failure.
    if (isHTTPSuccess())
        httpStatus_ = -1;
    connection_.reset();
    httpError_ = error;
    doCallbackCall();
}

void QZAsyncHttpRequest::connectionDidFinishLoading(platform::UrlConnection&) {
    if (redirectDidCallback_)
        return;
    connection_.reset();
    doCallbackCall();
}

void QZAsyncHttpRequest::doCallbackCall() {
    if (doingCallback_)
        return;
    // The registry, queue or joining request may let go of this request during the calls below.
    auto self = shared_from_this();
    // Never set back to false, so a second ending finds it set and returns: this gives the single
    // callback.
    doingCallback_ = true;
    QZNetworkActivityIndicator::off();
    // Moved out of the members so that the target and whatever the callback captured are let go
    // here, even if somebody still holds the request.
    auto target = std::move(callbackTarget_);
    auto callback = std::move(callbackSelector_);
    if (callback)
        callback(*this);
    target.reset();

    // The list is taken first, so the loop does not walk a member that could change during the
    // callbacks. Each joined request gets its own copy of the results and then runs this same
    // method.
    auto joined = std::move(otherEqualRequests_);
    otherEqualRequests_.clear();
    for (const auto& other : joined) {
        other->receivedData_ = receivedData_;
        other->httpError_ = httpError_;
        other->httpStatus_ = httpStatus_;
        other->doCallbackCall();
    }
    joined.clear();

    // Only a registered request has a key and a slot; joined ones skip this. It comes after all
    // the callbacks, so the key stays taken until the last joined request has been called.
    if (requestKey_) {
        unregister();
        --queue().running;
        checkForPendingRequests();
    }
}

// Fills the free slots from the front of the queue. With a maximum of 10, 9 running and 3 waiting,
// one ending leaves 8 running, so two start and the third waits. A start from here raises the
// running count even when no connection can be made, so the loop comes to an end.
void QZAsyncHttpRequest::checkForPendingRequests() {
    auto& state = queue();
    while (!state.pending.empty() && state.running < state.maximum) {
        auto next = std::move(state.pending.front());
        state.pending.pop_front();
        next->start(next->requestBody_, StartFrom::Drain);
    }
}

std::optional<std::string> QZAsyncHttpRequest::getDataAsString() const {
    if (!receivedData_)
        return std::nullopt;
    std::string text(receivedData_->begin(), receivedData_->end());
    if (!platform::isValidUtf8(text))
        return std::nullopt;
    return text;
}

std::string QZAsyncHttpRequest::getErrorString() const {
    return httpError_ ? httpError_->localizedDescription() : "unknown http error";
}

std::string QZAsyncHttpRequest::userAgent() {
    return platform::format("%@ %@", QZUtils::getAppURLScheme().value_or("(null)"), QZUtils::getAppVersion());
}

std::string QZAsyncHttpRequest::userAgentWithGzip() {
    return platform::format("%@ gzip", userAgent());
}

void QZAsyncHttpRequest::setBasicAuthHeader(platform::UrlRequest& request,
                                            const std::optional<std::string>& base64hash) {
    if (base64hash)
        request.setValue(platform::format("Basic %@", *base64hash), "Authorization");
}

// Only stores the number. It counts from the next send or the next request that ends; running
// transfers are not stopped, and waiting ones are not started from here.
void QZAsyncHttpRequest::setMaximumConcurrentRequests(int maximum) {
    queue().maximum = maximum;
}

std::size_t QZAsyncHttpRequest::registeredRequestCount() {
    return queue().registry.size();
}

std::size_t QZAsyncHttpRequest::pendingRequestCount() {
    return queue().pending.size();
}

int QZAsyncHttpRequest::runningRequestCount() {
    return queue().running;
}
