#pragma once

// QZTembrel: class-level entry points of the marketing library.

class QZTembrel {
public:
    // Whether screens should size the status bar as zero. The library's status-bar switch is
    // never turned on by this application, so the answer is false.
    static bool statusBarZeroSizeOniOS7();
};
