/*
 * Builds signed Renren calls and reads their replies. make resolves the address, merges the
 * parameters, signs the set and copies it into a form request, which the caller still has to
 * start. readReply judges the status first and looks at the body only for 2xx.
 */
#include "sharing/services/renren/QZRenrenApiRequest.h"

#include "sharing/services/renren/QZRenrenHelper.h"
#include "sharing/services/renren/QZRenrenSessionData.h"
#include "sharing/services/QZUploadRequest.h"

#include "shell/foundation/QZJSONArrayExt.h"

#include "platform/core/Format.h"
#include "platform/foundation/time/Clock.h"
#include "platform/net/ServiceEndpoints.h"

namespace QZRenrenApiRequest {

// With no token held, access_token goes out as an empty string. A clock at 12.5 gives the call_id
// 12.500000.
platform::Dictionary commonParameters() {
    return {{"v", "1.0"},
            {"call_id", platform::format("%f", platform::Clock::shared().now())},
            {"access_token", QZRenrenSessionData::instance()->accessToken().value_or("")}};
}

std::shared_ptr<platform::FormRequest> makeUpload(const std::string& url) { return QZUploadRequest::make(url); }

std::shared_ptr<platform::FormRequest> make(const std::string& path, const platform::Dictionary& ownParameters) {
    const auto url = platform::ServiceEndpoints::address("renren.api", path);
    if (!url)
        return nullptr;
    // The call's own parameters go in last, so one with a common key replaces the common value.
    platform::Dictionary params = commonParameters();
    for (const auto& [key, value] : ownParameters)
        params.set(key, value);
    // Signing must follow the merge: a parameter added or changed later would not be covered by
    // sig.
    QZRenrenHelper::makeSigFromParams(params);
    auto request = makeUpload(*url);
    for (const auto& [key, value] : params)
        request->addPostValue(key, value.asString());
    return request;
}

platform::Error uploadFailed() { return platform::Error::make(kUploadFailedDomain, kUploadFailedCode); }

platform::Value readReply(const platform::FormRequest& request, std::optional<platform::Error>& error) {
    const int status = request.responseStatusCode();
    if (status < 200 || status > 299) {
        error = uploadFailed();
        return platform::Value();
    }
    auto reply = QZJSONArrayExt::getDictionaryFromJSONStr(platform::Value(request.responseString()));
    return reply && reply->dictionary() ? *reply : platform::Value(platform::Dictionary{});
}

} // namespace QZRenrenApiRequest
