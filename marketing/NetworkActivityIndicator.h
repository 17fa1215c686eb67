#pragma once

// NetworkActivityIndicator: the marketing library's network-activity indicator: a count of
// running network operations of its own, under a lock, and the status bar's indicator visible
// while it is above 0. init also resets the application's one indicator (QZNetworkActivityIndicator),
// which is what the requests of this system count on; nothing calls on or off. Thread-safe.

class NetworkActivityIndicator {
public:
    // Count 0, the status bar's activity indicator hidden.
    static void init();
    // Count + 1; the indicator shows.
    static void on();
    // Count - 1 while above 0; the indicator hides at 0.
    static void off();
    static int count();
};
