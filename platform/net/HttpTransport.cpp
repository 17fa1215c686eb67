#include "platform/net/HttpTransport.h"

#include "platform/foundation/Services.h"
#include "platform/net/NetServices.h"

namespace platform {

std::shared_ptr<HttpTransport> HttpTransport::shared() {
    registerNetServices();
    return Services::get<HttpTransport>();
}

HttpTransport::TransferId HttpTransport::startOn(RunLoop&, const UrlRequest& request, std::weak_ptr<Sink> sink) {
    return start(request, std::move(sink));
}

} // namespace platform
