#pragma once

// QZNetworkActivityIndicator: keeps the platform Application's network-activity flag on exactly
// while more requests are in flight than have ended. Class operations; every caller is on the main thread,
// and the count is guarded by a lock all the same.

class QZNetworkActivityIndicator {
public:
    // Count 0, flag off.
    static void init();
    static void on();
    // Does nothing at 0.
    static void off();
    static int count();
};
