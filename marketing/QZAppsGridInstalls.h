#pragma once

// QZAppsGridInstalls: the set of the maker's apps found installed on the device. The application's
// shared installs object is its AppsGridOffers, which keeps the list (its own app id first); this
// is the entry the grid and ad requests read it through. Main thread only.

#include "marketing/AppsGridOffers.h"

#include <memory>

class QZAppsGridInstalls {
public:
    // The shared installs object (made on first use).
    static std::shared_ptr<AppsGridOffers> sharedInstalls();
};
