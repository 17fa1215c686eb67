#pragma once

// NetworkActivityIndicator: the marketing library's network-activity indicator. It counts on the
// application's one indicator (QZNetworkActivityIndicator), so both libraries keep one count.

class NetworkActivityIndicator {
public:
    // Count 0, the status bar's activity indicator hidden.
    static void init();
};
