#pragma once

// HttpRequestData: what rides with a report request so that its reply knows what was sent: the
// receipts and a copy of the currency log. The other fields are kept for the shape of the record
// and unused. A plain value.

#include "store/purchase/QZPurchaseTransaction.h"

#include <memory>
#include <string>
#include <vector>

class HttpRequestData {
public:
    std::string url;
    std::string body;
    std::string method;
    int retryCount = 0;
    int statusCode = 0;
    int type = 0;
    std::vector<std::string> receipts;
    std::vector<std::shared_ptr<QZPurchaseTransaction>> tlogs;
};
