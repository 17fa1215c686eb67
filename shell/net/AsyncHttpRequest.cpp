/*
 * Creates the object with plain new, since std::make_shared cannot reach the protected
 * constructor, then sets it up.
 */
#include "shell/net/AsyncHttpRequest.h"

std::shared_ptr<AsyncHttpRequest> AsyncHttpRequest::create(const std::string& url,
                                                           const std::string& httpMethod, bool useProxy) {
    std::shared_ptr<AsyncHttpRequest> request(new AsyncHttpRequest());
    request->setUp(url, httpMethod, useProxy);
    return request;
}
