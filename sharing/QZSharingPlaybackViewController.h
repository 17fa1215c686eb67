#pragma once

// QZSharingPlaybackViewController: replays a performance recording inside the share screen, its
// frames in its animation view and its sound through the scene's audio controller. The opener
// gives it both before the share screen shows.

#include "shell/QZViewController.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
}
class RecordingAnimation;
class SpeakHereController;

class QZSharingPlaybackViewController : public QZViewController {
public:
    static std::shared_ptr<QZSharingPlaybackViewController> create();
    std::string className() const override { return "QZSharingPlaybackViewController"; }

    // The image view the recording plays in.
    const std::shared_ptr<platform::ImageView>& animationView() const { return animationView_; }
    const std::shared_ptr<RecordingAnimation>& recordingAnimation() const { return recordingAnimation_; }
    void setRecordingAnimation(std::shared_ptr<RecordingAnimation> animation) {
        recordingAnimation_ = std::move(animation);
    }
    const std::shared_ptr<SpeakHereController>& audioController() const { return audioController_; }
    void setAudioController(std::shared_ptr<SpeakHereController> controller) {
        audioController_ = std::move(controller);
    }

private:
    std::shared_ptr<platform::ImageView> animationView_;
    std::shared_ptr<RecordingAnimation> recordingAnimation_;
    std::shared_ptr<SpeakHereController> audioController_;
};
