#pragma once

// FacebookGraphRequest: one call of our social-network client library to the graph service
// ("facebook.graph" + "/" + path). String parameters go form-encoded; when a parameter is data the
// call is a multipart form whose file parts are named by their keys. The session's token goes as
// the value "access_token". The completion hears the reply's JSON object (a 2xx reply that is not
// JSON gives a null result), or an error in kErrorDomain: code 1 for a cancelled call, 2 with the
// reply's "error" message, 3 naming the status of another non-2xx reply; transport failures pass
// through; without an address the call fails at once as offline. Upload progress goes to the one
// process-wide current progress receiver as (bytes written, bytes expected). Main thread only; the
// request keeps itself alive while it runs.

#include "platform/core/Error.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/net/FormRequest.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class FacebookProgressReceiver {
public:
    virtual ~FacebookProgressReceiver() = default;
    virtual void connectionDidSendBodyData(std::int64_t totalBytesWritten, std::int64_t totalBytesExpected) = 0;
};

class FacebookGraphRequest final : public Object, public FormRequestDelegate {
public:
    static constexpr const char* kErrorDomain = "FacebookClientErrorDomain";
    enum ErrorCode : std::int64_t { kOperationCancelled = 1, kGraphError = 2, kHttpStatus = 3 };
    using Completion = std::function<void(const Value& result, const std::optional<Error>& error)>;

    static std::shared_ptr<FacebookGraphRequest> create(std::string accessToken, std::string graphPath,
                                                        Dictionary parameters, std::string httpMethod = "POST");
    std::string className() const override { return "FacebookGraphRequest"; }

    // The receiver of upload progress; one for the process (not retained).
    static void setCurrentProgressReceiver(std::weak_ptr<FacebookProgressReceiver> receiver);
    static std::shared_ptr<FacebookProgressReceiver> currentProgressReceiver();

    void startWithCompletionHandler(Completion completion);
    void cancel();
    const std::shared_ptr<FormRequest>& formRequest() const { return request_; }

    void requestFinished(FormRequest& request) override;
    void requestFailed(FormRequest& request) override;
    void setProgress(FormRequest& request, float progress) override;

private:
    void complete(const Value& result, const std::optional<Error>& error);

    std::string token_;
    std::string path_;
    Dictionary parameters_;
    std::string method_;
    std::shared_ptr<FormRequest> request_;
    Completion completion_;
    std::shared_ptr<Object> keepAlive_;
};

} // namespace platform
