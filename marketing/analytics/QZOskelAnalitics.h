#pragma once

// QZOskelAnalitics: the product's analytics object, the facade with the touch statistics added.
// Nothing in the app calls logUITouch; it is offered to products. Main thread.

#include "marketing/analytics/QZAnalitics.h"

#include <string>

class QZOskelAnalitics : public QZAnalitics {
public:
    // "UITouches" {"touches": touches}.
    static void logUITouch(const std::string& touches);

    std::string className() const override { return "QZOskelAnalitics"; }
};
