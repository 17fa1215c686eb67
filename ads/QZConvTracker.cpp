#include "ads/QZConvTracker.h"

#include "ads/AdsGlobals.h"

void QZConvTracker::start() {
    ++AdsGlobals::shared().convTrackerStartCount;
}
