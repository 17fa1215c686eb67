#pragma once

// AsyncHttpRequest: a QZAsyncHttpRequest under a second class name, used by the store's
// install-offer requests. It adds nothing; every rule of QZAsyncHttpRequest holds for it.

#include "shell/net/QZAsyncHttpRequest.h"

class AsyncHttpRequest : public QZAsyncHttpRequest {
public:
    static std::shared_ptr<AsyncHttpRequest> create(const std::string& url, const std::string& httpMethod,
                                                    bool useProxy);
    static std::shared_ptr<AsyncHttpRequest> create(const std::string& url, const std::string& httpMethod) {
        return create(url, httpMethod, true);
    }
    static std::shared_ptr<AsyncHttpRequest> createWithStringURL(const std::string& url) {
        return create(url, "GET", true);
    }

    std::string className() const override { return "AsyncHttpRequest"; }

protected:
    AsyncHttpRequest() = default;
};
