#pragma once

// A start time `seconds` ahead on the audio host clock, so that a recording and a playback
// given the same stamp begin together. Only the host-time field is set.

#include "platform/audio/AudioQueue.h"

platform::AudioTimeStamp MakeStartTimeAfter(double seconds);
