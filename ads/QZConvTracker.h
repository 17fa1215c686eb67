#pragma once

// QZConvTracker: the conversion tracker. Until its library is wired in, start records the call.

class QZConvTracker {
public:
    static void start();
};
