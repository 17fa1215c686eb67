/*
 * Runs one load as a chain of exchanges. The factories build a connection and startExchange()
 * hands request_ to the transport, which reports back through the transferDid methods. A redirect
 * answer goes to redirect(), which ends the running exchange, settles the next request with the
 * delegate and calls startExchange() again; other answers pass on to the delegate. finished_ is
 * the gate: once it is set, transfer callbacks return without effect. transfer_ is the id to
 * cancel, 0 when there is none. The synchronous call uses no connection at all.
 */
#include "platform/net/UrlConnection.h"

#include "platform/foundation/data/Url.h"
#include "platform/net/CookieStore.h"
#include "platform/net/UrlError.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace platform {

namespace {

bool isRedirectStatus(int status) {
    // 304 answers a conditional request; it points nowhere.
    return status >= 300 && status <= 399 && status != 304;
}

// The test every URL must pass before it is sent, whether it comes from the caller, a redirect or
// the delegate: "/path" has no scheme and "mailto:x" no authority, so both give nothing.
std::optional<Url> absoluteUrl(const std::string& text) {
    auto url = Url::parse(text);
    if (!url || url->scheme().empty() || !url->hasAuthority() || url->host().empty())
        return std::nullopt;
    return url;
}

// Where a request goes, as credentials are scoped: scheme, host and port, in lower case with the
// scheme's port filled in.
struct Origin {
    std::string scheme;
    std::string host;
    int port = 0;
    bool operator==(const Origin&) const = default;
};

std::string lowerCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

Origin originOf(const Url& url) {
    Origin origin{lowerCase(url.scheme()), lowerCase(url.host()), 0};
    origin.port = url.port().value_or(origin.scheme == "https" ? 443 : origin.scheme == "http" ? 80 : 0);
    return origin;
}

// Shared by the check for credentials and their removal, so a header added here is both detected
// and dropped.
constexpr const char* kCredentialHeaders[] = {"Authorization", "Proxy-Authorization", "Cookie"};

// `cookiesFromStore`: the request's "Cookie" header is the cookie store's, not the caller's.
bool carriesCredentials(const UrlRequest& request, const Url& url, bool cookiesFromStore) {
    if (!url.user().empty())
        return true;
    for (const char* name : kCredentialHeaders)
        if (request.valueForHeaderField(name) && !(cookiesFromStore && std::string_view(name) == "Cookie"))
            return true;
    return false;
}

void dropCredentials(UrlRequest& request) {
    // Wrapping the single header in a list lets findHeader decide whether the name matches, by the
    // same rule as any other lookup.
    std::erase_if(request.headers, [](const auto& h) {
        return std::ranges::any_of(kCredentialHeaders,
                                   [&](const char* name) { return findHeader({h}, name).has_value(); });
    });
}

// The request a redirect answer proposes: the platform's rules for which method survives.
UrlRequest redirectedRequest(const UrlRequest& from, int status, std::string url) {
    UrlRequest next = from;
    next.url = std::move(url);
    // A 302 to a POST becomes a GET, but a 302 to a PUT stays a PUT; a 303 turns every method
    // except HEAD into GET.
    bool toGet = (status == 303 && from.httpMethod != "HEAD") ||
                 ((status == 301 || status == 302) && from.httpMethod == "POST");
    if (toGet) {
        next.httpMethod = "GET";
        next.body.clear();
        next.sharedBody.reset();
        // These headers describe the body just removed and would be wrong on a GET without one.
        std::erase_if(next.headers, [](const auto& h) {
            return findHeader({h}, "Content-Type") || findHeader({h}, "Content-Length");
        });
    }
    return next;
}

} // namespace

struct UrlConnection::Private {};

std::optional<UrlRequest> UrlConnectionDelegate::connectionWillSendRequest(UrlConnection&,
                                                                           const UrlRequest& request,
                                                                           const HttpResponse&) {
    return request;
}
void UrlConnectionDelegate::connectionDidReceiveResponse(UrlConnection&, const HttpResponse&) {}
void UrlConnectionDelegate::connectionDidReceiveData(UrlConnection&, const Data&) {}
void UrlConnectionDelegate::connectionDidFailWithError(UrlConnection&, const Error&) {}
void UrlConnectionDelegate::connectionDidFinishLoading(UrlConnection&) {}

std::shared_ptr<UrlConnection> UrlConnection::create(const UrlRequest& request,
                                                     std::weak_ptr<UrlConnectionDelegate> delegate,
                                                     std::shared_ptr<HttpTransport> transport) {
    return start(nullptr, request, std::move(delegate), std::move(transport));
}

std::shared_ptr<UrlConnection> UrlConnection::createOn(RunLoop& loop, const UrlRequest& request,
                                                       std::weak_ptr<UrlConnectionDelegate> delegate,
                                                       std::shared_ptr<HttpTransport> transport) {
    return start(&loop, request, std::move(delegate), std::move(transport));
}

std::shared_ptr<UrlConnection> UrlConnection::start(RunLoop* loop, const UrlRequest& request,
                                                    std::weak_ptr<UrlConnectionDelegate> delegate,
                                                    std::shared_ptr<HttpTransport> transport) {
    if (!transport || !absoluteUrl(request.url))
        return nullptr;
    auto connection =
        std::make_shared<UrlConnection>(Private{}, request, std::move(delegate), std::move(transport));
    // startExchange() reads loop_ to choose where events arrive, so it must be set first.
    connection->loop_ = loop;
    connection->startExchange();
    return connection;
}

std::shared_ptr<UrlConnection> UrlConnection::createAskingBeforeEveryRequest(
    const UrlRequest& request, std::weak_ptr<UrlConnectionDelegate> delegate, std::shared_ptr<HttpTransport> transport) {
    if (!transport || !absoluteUrl(request.url))
        return nullptr;
    // The delegate is copied, not moved, because it is locked again just below.
    auto connection = std::make_shared<UrlConnection>(Private{}, request, delegate, std::move(transport));
    std::optional<UrlRequest> first = request;
    // If the delegate is already gone, the request goes out as given.
    if (auto asked = delegate.lock())
        first = asked->connectionWillSendRequest(*connection, request, HttpResponse{});
    if (connection->finished_)
        return connection; // cancelled by the delegate
    if (!first) {
        connection->finished_ = true;
        return connection;
    }
    if (!absoluteUrl(first->url)) {
        // This failure reaches the delegate before the caller has received the connection from
        // this function.
        connection->fail(UrlError::make(UrlError::BadUrl, "bad URL \"" + first->url + "\"", first->url));
        return connection;
    }
    connection->request_ = std::move(*first);
    connection->startExchange();
    return connection;
}

HttpTransport::SynchronousReply UrlConnection::sendSynchronousRequest(UrlRequest request,
                                                                      std::shared_ptr<HttpTransport> transport) {
    if (!transport || !absoluteUrl(request.url)) {
        HttpTransport::SynchronousReply reply;
        reply.error = UrlError::make(UrlError::BadUrl, "bad URL \"" + request.url + "\"", request.url);
        return reply;
    }
    // A cookie header set by the caller wins over the store's.
    if (!request.valueForHeaderField("Cookie")) {
        if (auto cookies = CookieStore::shared().cookieHeaderForUrl(request.url); !cookies.empty())
            request.setValue(cookies, "Cookie");
    }
    auto reply = transport->sendSynchronously(request);
    if (reply.response)
        CookieStore::shared().setCookiesFromHeaders(reply.response->headers, request.url);
    return reply;
}

UrlConnection::UrlConnection(const Private&, UrlRequest request,
                             std::weak_ptr<UrlConnectionDelegate> delegate,
                             std::shared_ptr<HttpTransport> transport)
    : request_(std::move(request)), delegate_(std::move(delegate)), transport_(std::move(transport)) {}

UrlConnection::~UrlConnection() {
    if (transfer_ != 0)
        transport_->cancel(transfer_);
}

void UrlConnection::startExchange() {
    // The run's cookies for this address go with every exchange, redirects included; a cookie
    // header the caller set itself is left alone.
    if (cookiesAdded_)
        std::erase_if(request_.headers, [](const auto& h) { return findHeader({h}, "Cookie").has_value(); });
    cookiesAdded_ = false;
    if (!request_.valueForHeaderField("Cookie")) {
        if (auto cookies = CookieStore::shared().cookieHeaderForUrl(request_.url); !cookies.empty()) {
            request_.setValue(cookies, "Cookie");
            cookiesAdded_ = true;
        }
    }
    // shared_from_this() needs an owning shared_ptr, so this cannot run from the constructor. The
    // transport gets only a weak sink, which lets the connection go when its holder drops it.
    auto self = std::static_pointer_cast<UrlConnection>(shared_from_this());
    std::weak_ptr<HttpTransport::Sink> sink(self);
    transfer_ = loop_ ? transport_->startOn(*loop_, request_, sink) : transport_->start(request_, sink);
}

void UrlConnection::cancel() {
    // Set before the transport is told, so an event arriving during the cancellation is ignored.
    // The id is zeroed as it is handed over, so a second cancel() or the destructor does not
    // cancel it again.
    finished_ = true;
    if (transfer_ != 0)
        transport_->cancel(std::exchange(transfer_, 0));
}

void UrlConnection::transferDidReceiveResponse(const HttpResponse& response) {
    if (finished_)
        return;
    // The delegate may drop the last outside reference during its call; this one keeps the object
    // alive until the method returns.
    auto self = shared_from_this();
    // Stored before the redirect is handled, so that cookies set by a 3xx answer can go with the
    // very next exchange.
    CookieStore::shared().setCookiesFromHeaders(response.headers, request_.url);
    if (isRedirectStatus(response.statusCode)) {
        // A 3xx without a location cannot be followed and is delivered as the final answer.
        if (auto location = response.valueForHeaderField("Location")) {
            redirect(response, *location);
            return;
        }
    }
    if (auto delegate = delegate_.lock())
        delegate->connectionDidReceiveResponse(*this, response);
}

void UrlConnection::transferDidReceiveData(const Data& data) {
    if (finished_)
        return;
    auto self = shared_from_this();
    if (auto delegate = delegate_.lock())
        delegate->connectionDidReceiveData(*this, data);
}

void UrlConnection::transferDidComplete(const std::optional<Error>& error) {
    if (finished_)
        return;
    auto self = shared_from_this();
    // The state is settled before the delegate hears of it: isFinished() is already true inside
    // its call, and dropping the connection there does not cancel a transfer that has ended.
    finished_ = true;
    transfer_ = 0;
    auto delegate = delegate_.lock();
    if (!delegate)
        return;
    if (error)
        delegate->connectionDidFailWithError(*this, *error);
    else
        delegate->connectionDidFinishLoading(*this);
}

void UrlConnection::redirect(const HttpResponse& response, const std::string& location) {
    // The redirect's own body is not wanted.
    transport_->cancel(std::exchange(transfer_, 0));
    // The count covers the whole load: 16 redirects are followed and the 17th fails it.
    if (++redirects_ > kMaximumRedirects) {
        fail(UrlError::make(UrlError::HttpTooManyRedirects, "too many HTTP redirects", request_.url));
        return;
    }
    auto base = Url::parse(request_.url);
    auto target = base ? base->resolve(location) : std::nullopt;
    if (!target || !absoluteUrl(target->absoluteString())) {
        fail(UrlError::make(UrlError::BadUrl, "bad redirect location \"" + location + "\"", request_.url));
        return;
    }
    UrlRequest proposed = redirectedRequest(request_, response.statusCode, target->absoluteString());
    const Origin from = originOf(*base);
    const Origin to = originOf(*target);
    if (from != to) {
        // Judged on the request just answered. Cookies the store added do not block the step down
        // to http, since they are dropped below and chosen again for the new address.
        if (from.scheme == "https" && to.scheme == "http" &&
            carriesCredentials(request_, *base, cookiesAdded_)) {
            fail(UrlError::make(UrlError::AppTransportSecurityRequiresSecureConnection,
                                "redirect from https to plain http (" + target->absoluteString() +
                                    ") not followed: the request carries credentials",
                                request_.url));
            return;
        }
        // Another origin never sees this one's credentials; the cookie store adds its own.
        dropCredentials(proposed);
        // The store's header is gone from the proposal. Left true, the flag would make
        // startExchange() strip a cookie header that the delegate adds itself.
        cookiesAdded_ = false;
    }
    auto delegate = delegate_.lock();
    // Without a delegate there is nobody to refuse, so the proposal is followed as it stands.
    std::optional<UrlRequest> next = delegate ? delegate->connectionWillSendRequest(*this, proposed, response)
                                              : std::optional<UrlRequest>(proposed);
    if (finished_)
        return; // cancelled by the delegate
    if (!next) {
        // A refusal ends the load silently: the exchange was cancelled above and neither failure
        // nor finish is reported.
        finished_ = true;
        return;
    }
    // The delegate may have answered with a different request, so its URL is tested again.
    if (!absoluteUrl(next->url)) {
        fail(UrlError::make(UrlError::BadUrl, "bad URL \"" + next->url + "\"", next->url));
        return;
    }
    request_ = std::move(*next);
    startExchange();
}

// Callers have no transfer running at this point, so there is nothing to cancel. finished_ is set
// first, so the delegate sees a load that has ended.
void UrlConnection::fail(const Error& error) {
    finished_ = true;
    if (auto delegate = delegate_.lock())
        delegate->connectionDidFailWithError(*this, error);
}

} // namespace platform
