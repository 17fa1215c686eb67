// The scene's buttons, ads, prompts, news, recording and toy-chat operations that the set-up and
// the life cycle call. Their bodies here are what the scene needs to build and run; the controls,
// ads, news and recording behaviour grows in place behind the same members.

#include "scene/VessioViewController.h"

#include "scene/detail/SceneAppLinks.h"
#include "sharing/AnimRecording.h"
#include "shell/ImageExtras.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"

namespace {

bool isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

} // namespace

void VessioViewController::positionRecordAndAboutButton() {
    const double width = platform::Screen::mainScreen().bounds().size.width;
    if (recordVideoButton_)
        recordVideoButton_->setFrame(isTablet() ? platform::Rect::make(0, 95, 120, 120)
                                                : platform::Rect::make(0, 50, 60, 60));
    if (aboutButton_)
        aboutButton_->setFrame(isTablet() ? platform::Rect::make(width - 210, 118, 80, 80)
                                          : platform::Rect::make(width - 100, 62, 40, 40));
}

void VessioViewController::setGridButton() {}

void VessioViewController::toggleAllControls(bool show) {
    basicControlsHidden_ = !show;
    if (recordVideoButton_)
        recordVideoButton_->setHidden(!show);
    if (aboutButton_)
        aboutButton_->setHidden(!show);
    toggleCharacterControls(show);
}

void VessioViewController::createMediaView() {}

void VessioViewController::setRecButtonImage(const std::string& imageName, bool) {
    if (!recordVideoButton_)
        return;
    recordVideoButton_->setBackgroundImage(imageNamed(imageName), platform::ControlState::normal);
    recordVideoButton_->setTitle(std::string(), platform::ControlState::normal);
}

void VessioViewController::showInitialChildModeAlert() {}

void VessioViewController::closeUpdateBanner() {}

void VessioViewController::closeAboutBubble() {}

void VessioViewController::startVorlixDetectionIfNeeded() {
    vorlixRecordingDone_ = true;
}

void VessioViewController::stopAnimationRecording(bool, bool releaseSession) {
    auto recording = AnimRecording::sharedRecording();
    recording->markRecordingStop();
    pauseAnimations(releaseSession);
    if (recording->isRecording())
        recording->stopRecording();
    stopCharacterAnimationRecording();
}

void VessioViewController::showAbout() {}

void VessioViewController::toggleRecording() {}

void VessioViewController::appSettingChange(const platform::Notification&) {}
