#pragma once

// The uploaders' shared steps: a multipart request with the uploads' time-out (15 s) and retries
// (3, on time-out), and the at-once failure of an upload to a service without an address. Main
// thread only.

#include "sharing/core/QZTaskFeedback.h"

#include "platform/net/FormRequest.h"

#include <functional>
#include <memory>
#include <string>

namespace QZUploadRequest {

std::shared_ptr<platform::FormRequest> make(const std::string& url);
// On the next turn: `report` with the offline error of `service` (nothing leaves the machine).
void failOffline(const std::string& service, std::function<void(const platform::Error&)> report);

} // namespace QZUploadRequest
