/*
 * Builds upload requests with a common time-out and retry count, and reports a missing service
 * address as an offline error.
 */
#include "sharing/services/QZUploadRequest.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/net/ServiceEndpoints.h"

namespace QZUploadRequest {

std::shared_ptr<platform::FormRequest> make(const std::string& url) {
    auto request = platform::FormRequest::create(url);
    request->setTimeOutSeconds(platform::FormRequest::kUploadTimeOutSeconds);
    request->setNumberOfTimesToRetryOnTimeout(platform::FormRequest::kUploadRetriesOnTimeout);
    return request;
}

void failOffline(const std::string& service, std::function<void(const platform::Error&)> report) {
    // Posted, so the caller returns before report runs; service and report are held by the closure
    // until then.
    platform::RunLoop::main().post([service, report = std::move(report)] {
        report(platform::ServiceEndpoints::offlineError(service));
    });
}

} // namespace QZUploadRequest
