// The scene's toy-chat operation that the set-up calls. Its body here is what the scene needs to
// build and run; the toy detection grows in place behind the same member.

#include "scene/VessioViewController.h"

void VessioViewController::startVorlixDetectionIfNeeded() {
    vorlixRecordingDone_ = true;
}
