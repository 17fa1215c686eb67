/*
 * Adds the delay, converted to host clock units, to the current host time.
 */
#include "scene/animation/MakeStartTimeAfter.h"

#include "platform/foundation/time/Clock.h"

platform::AudioTimeStamp MakeStartTimeAfter(double seconds) {
    platform::AudioTimeStamp stamp;
    stamp.hostTime = platform::Clock::shared().hostTime() + platform::Clock::secondsToHostTime(seconds);
    return stamp;
}
