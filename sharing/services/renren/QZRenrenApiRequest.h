#pragma once

// The shared making of Renren API calls: the common parameters ("v" "1.0", "call_id" the clock's
// absolute time with six decimals, "access_token" the session's), the call's own, the signature, all
// sent as the values of a multipart POST to "renren.api" + path with the upload time-out and
// retries. And the reading of a reply: a status outside 2xx is "Upload failed" 5 (an error page
// must never count as a success); a 2xx reply that is not JSON reads as an empty object.

#include "platform/core/Error.h"
#include "platform/core/Value.h"
#include "platform/net/FormRequest.h"

#include <memory>
#include <optional>
#include <string>

namespace QZRenrenApiRequest {

constexpr const char* kUploadFailedDomain = "Upload failed";
constexpr std::int64_t kUploadFailedCode = 5;

platform::Dictionary commonParameters();
// Nothing while "renren.api" has no address (offline).
std::shared_ptr<platform::FormRequest> make(const std::string& path, const platform::Dictionary& ownParameters);
std::shared_ptr<platform::FormRequest> makeUpload(const std::string& url);
// The reply's object; an error for a status outside 2xx.
platform::Value readReply(const platform::FormRequest& request, std::optional<platform::Error>& error);
platform::Error uploadFailed();

} // namespace QZRenrenApiRequest
