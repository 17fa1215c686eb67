#include "platform/net/HttpTransport.h"

#include "platform/foundation/Services.h"
#include "platform/net/NetServices.h"

namespace platform {

std::shared_ptr<HttpTransport> HttpTransport::shared() {
    registerNetServices();
    return Services::get<HttpTransport>();
}

} // namespace platform
