#pragma once

// UrlConnection: one asynchronous URL load with its redirects, reporting to a delegate on the main
// run loop in this order: redirect proposals (one per 3xx answer with a location), then the final
// answer's response, its data in pieces, and either a failure or the finish. Exactly one of
// failure and finish ends a load that was not cancelled.
//
// Redirects are never followed on their own: the delegate gets the request that would follow
// (a 303 turns into a GET without body, as do a 301 and 302 of a POST; 307 and 308 keep method
// and body) and answers the request to send, or nothing to refuse it. A refused redirect cancels
// the load: nothing more is delivered. Credentials stay with their origin (scheme, host, port):
// a redirect elsewhere proposes the request without its "Authorization", "Proxy-Authorization"
// and "Cookie" headers (the cookie store then adds the new host's own), and a redirect from
// https to plain http of a request carrying credentials (those headers, a cookie the caller set,
// or a user in the URL) is not followed: the load fails with
// UrlError::AppTransportSecurityRequiresSecureConnection, nothing sent to the new address.
//
// Main thread only, or for createOn the thread of the given loop, where its events then arrive.
// The caller holds the connection while it runs; the delegate is not retained.
// Dropping the connection, or cancel(), stops the load with no further events.
// Every exchange sends the cookie store's cookies for its address and keeps the cookies its
// answer sets (CookieStore::shared()).

#include "platform/core/Error.h"
#include "platform/core/Object.h"
#include "platform/net/HttpTransport.h"
#include "platform/net/UrlRequest.h"

#include <memory>
#include <optional>

namespace platform {

class UrlConnection;

class UrlConnectionDelegate {
public:
    virtual ~UrlConnectionDelegate() = default;
    // The request that a redirect answer proposes; the answer is the request to follow, or
    // nothing to refuse it. Follows it unchanged unless overridden.
    virtual std::optional<UrlRequest> connectionWillSendRequest(UrlConnection& connection,
                                                                const UrlRequest& request,
                                                                const HttpResponse& redirectResponse);
    virtual void connectionDidReceiveResponse(UrlConnection& connection, const HttpResponse& response);
    virtual void connectionDidReceiveData(UrlConnection& connection, const Data& data);
    virtual void connectionDidFailWithError(UrlConnection& connection, const Error& error);
    virtual void connectionDidFinishLoading(UrlConnection& connection);
};

class UrlConnection final : public Object, public HttpTransport::Sink {
public:
    static constexpr int kMaximumRedirects = 16;

    // Starts the load at once through the transport. Null, with nothing sent or delivered, when
    // the request's URL is not an absolute URL with a host (the platform makes no connection for
    // a URL it cannot parse); an unsupported scheme fails later through the delegate.
    static std::shared_ptr<UrlConnection>
    create(const UrlRequest& request, std::weak_ptr<UrlConnectionDelegate> delegate,
           std::shared_ptr<HttpTransport> transport = HttpTransport::shared());
    // The same, called on a worker thread whose own loop (RunLoop::current()) receives the events.
    static std::shared_ptr<UrlConnection>
    createOn(RunLoop& loop, const UrlRequest& request, std::weak_ptr<UrlConnectionDelegate> delegate,
             std::shared_ptr<HttpTransport> transport = HttpTransport::shared());
    // The same, but the delegate is also asked before the first request (with an empty redirect
    // response, status 0), so it sees every request the load sends and may stop it before it goes:
    // an answer of nothing, or cancel() from inside the question, sends nothing and delivers
    // nothing more. Null as create.
    static std::shared_ptr<UrlConnection>
    createAskingBeforeEveryRequest(const UrlRequest& request, std::weak_ptr<UrlConnectionDelegate> delegate,
                                   std::shared_ptr<HttpTransport> transport = HttpTransport::shared());
    // A blocking exchange on the caller's thread (the run loop does not turn meanwhile), bounded
    // by the request's time-out; with the cookie store's cookies, keeping the cookies the answer
    // sets. Redirects are not followed: a 3xx is the reply. A URL that is not absolute fails with
    // a bad-URL error and sends nothing.
    static HttpTransport::SynchronousReply sendSynchronousRequest(
        UrlRequest request, std::shared_ptr<HttpTransport> transport = HttpTransport::shared());
    ~UrlConnection() override;

    void cancel();
    // The request of the exchange in flight (the last redirect followed).
    const UrlRequest& currentRequest() const { return request_; }
    bool isFinished() const { return finished_; }

    // HttpTransport::Sink; called by the transport only.
    void transferDidReceiveResponse(const HttpResponse& response) override;
    void transferDidReceiveData(const Data& data) override;
    void transferDidComplete(const std::optional<Error>& error) override;

    struct Private;
    UrlConnection(const Private&, UrlRequest request, std::weak_ptr<UrlConnectionDelegate> delegate,
                  std::shared_ptr<HttpTransport> transport);

private:
    static std::shared_ptr<UrlConnection> start(RunLoop* loop, const UrlRequest& request,
                                                std::weak_ptr<UrlConnectionDelegate> delegate,
                                                std::shared_ptr<HttpTransport> transport);
    void startExchange();
    void redirect(const HttpResponse& response, const std::string& location);
    void fail(const Error& error);

    UrlRequest request_;
    std::weak_ptr<UrlConnectionDelegate> delegate_;
    std::shared_ptr<HttpTransport> transport_;
    RunLoop* loop_ = nullptr; // the main loop when null
    HttpTransport::TransferId transfer_ = 0;
    int redirects_ = 0;
    bool finished_ = false; // failed, finished or cancelled
    bool cookiesAdded_ = false; // the request's "Cookie" header came from the cookie store
};

} // namespace platform
