/*
 * Finds the process's transport and gives backends their fallbacks for worker-loop and blocking
 * exchanges, so a backend must supply only the pure virtual methods.
 */
#include "platform/net/HttpTransport.h"

#include "platform/foundation/Services.h"
#include "platform/net/NetServices.h"
#include "platform/net/UrlError.h"

namespace platform {

std::shared_ptr<HttpTransport> HttpTransport::shared() {
    // Must precede the lookup, so that a default is registered by then.
    registerNetServices();
    return Services::get<HttpTransport>();
}

HttpTransport::TransferId HttpTransport::startOn(RunLoop&, const UrlRequest& request, std::weak_ptr<Sink> sink) {
    return start(request, std::move(sink));
}

HttpTransport::SynchronousReply HttpTransport::sendSynchronously(const UrlRequest& request) {
    SynchronousReply reply;
    reply.error = UrlError::make(UrlError::UnsupportedUrl, "blocking exchanges are not supported", request.url);
    return reply;
}

} // namespace platform
