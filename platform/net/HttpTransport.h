#pragma once

// HttpTransport: moves the bytes of single HTTP exchanges (one request, one answer; redirects are
// never followed here, UrlConnection decides them). The process uses the backend installed in
// Services (libcurl by default; FakeHttpTransport in tests).
//
// Called on the main thread (or, for startOn, on the given loop's thread). A transfer's events
// reach its sink on the main run loop (or that loop), in order:
// one response (status and headers), its data in pieces, then exactly one completion (with an
// error when it failed). After cancel() returns nothing more reaches the sink; a sink that is gone
// gets nothing either.

#include "platform/core/Error.h"
#include "platform/core/Object.h"
#include "platform/net/UrlRequest.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace platform {

class RunLoop;

class HttpTransport : public Object {
public:
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void transferDidReceiveResponse(const HttpResponse& response) = 0;
        virtual void transferDidReceiveData(const Data& data) = 0;
        virtual void transferDidComplete(const std::optional<Error>& error) = 0;
        // Bytes of the request body sent so far, of `total`; reported as the upload moves (before
        // the response). Optional.
        virtual void transferDidSendBodyData(std::int64_t sent, std::int64_t total) { (void)sent, (void)total; }
    };
    using TransferId = std::uint64_t;
    // What a blocking exchange brought: the final response when one came, its whole body, and
    // the error when the exchange failed.
    struct SynchronousReply {
        std::optional<HttpResponse> response;
        Data data;
        std::optional<Error> error;
    };

    // The backend in Services; registers the libcurl backend as the default on first use.
    static std::shared_ptr<HttpTransport> shared();

    // Starts the exchange at once. The sink is not retained.
    virtual TransferId start(const UrlRequest& request, std::weak_ptr<Sink> sink) = 0;
    // Starts the exchange with its events delivered on `loop`, a worker thread's own loop, from
    // whose thread it is called and cancelled. A backend that delivers on the main loop only
    // (the fake) starts it as start() does.
    virtual TransferId startOn(RunLoop& loop, const UrlRequest& request, std::weak_ptr<Sink> sink);
    virtual void cancel(TransferId transfer) = 0;
    // Makes the exchange on the caller's thread and returns when it has ended; the run loop does
    // not turn meanwhile. The whole exchange is bounded by the request's time-out. The base
    // answers an "unsupported URL" error: a backend without blocking exchanges sends nothing.
    virtual SynchronousReply sendSynchronously(const UrlRequest& request);
    // Transfers started and neither completed (as seen on the main thread) nor cancelled.
    virtual std::size_t activeTransferCount() const = 0;
};

} // namespace platform
