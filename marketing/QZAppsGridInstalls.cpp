/*
 * Hands out the offers object as the shared installs tracker.
 */
#include "marketing/QZAppsGridInstalls.h"

#include "marketing/AppsGridOffers.h"

std::shared_ptr<AppsGridOffers> QZAppsGridInstalls::sharedInstalls() {
    return AppsGridOffers::sharedOffers();
}
