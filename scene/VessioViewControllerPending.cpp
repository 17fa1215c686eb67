// Least bodies of the scene controls' operations that the news, grid and ads code calls; the
// controls replace them with their own.

#include "scene/VessioViewController.h"

#include "sharing/AnimRecording.h"

void VessioViewController::stopRecAndPauseAnimations() {
    if (AnimRecording::sharedRecording()->isRecording())
        stopAnimationRecording(false);
    else
        pauseAnimations();
}

void VessioViewController::showUpdateBanner() {}

void VessioViewController::showBtnMediaPreview(bool) {}
