#pragma once

// QZSharingPlaybackViewController: replays a performance recording inside the share screen, its
// frames in its animation view and its sound through the scene's audio controller. The opener
// gives it both before the share screen presents it. On appearing it shows the first frame,
// then switches the idle timer off, points the scene's player at the recording and starts it;
// the frames wait for the player's queue to start and then follow it. The stop button, the end
// of the animation and the application resigning active each stop the sound, put the idle
// timer back and dismiss the screen.
//
// Main thread only, except playbackQueueStarted, which the player posts on its queue thread: the
// start time is taken there and the animation is told on the main run loop.

#include "scene/animation/SoundAnimationDelegate.h"
#include "shell/QZViewController.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class ImageView;
} // namespace platform
class RecordingAnimation;
class SpeakHereController;

class QZSharingPlaybackViewController : public QZViewController, public SoundAnimationDelegate {
public:
    // The image "RecButton3.png" on phones, "RecButton3-120.png" on tablets.
    static constexpr const char* kStopButtonImage = "RecButton3.png";
    static constexpr const char* kStopButtonImageTablet = "RecButton3-120.png";

    // The controller with its animation view (zero frame, clipping, taking touches).
    static std::shared_ptr<QZSharingPlaybackViewController> create();
    ~QZSharingPlaybackViewController() override;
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
    const std::shared_ptr<platform::Button>& stopButton() const { return stopButton_; }
    bool prevIdleTimerDisabled() const { return prevIdleTimerDisabled_; }

    void loadView() override;
    // The animation view fills the view.
    void viewWillLayoutSubviews();
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void startPlayback();
    // Stops the sound and dismisses the screen; a second stop does nothing.
    void stopPlayback();
    bool isPlaying() const { return playing_; }

    bool animationDidFinish(const std::shared_ptr<SoundAnimation>& animation) override;
    // The player's queue started at `referenceDateSeconds` (any thread).
    void playbackQueueStarted(double referenceDateSeconds);
    void applicationWillResignActive();

private:
    std::shared_ptr<QZSharingPlaybackViewController> self();
    void observeResignActive();
    void observePlaybackQueueStarted();
    void stopObserving(const std::string& name);
    static void syncOnMainLoop(std::weak_ptr<QZSharingPlaybackViewController> weak, double referenceDateSeconds);

    bool prevIdleTimerDisabled_ = false;
    bool playing_ = false;
    std::shared_ptr<platform::ImageView> animationView_;
    std::shared_ptr<RecordingAnimation> recordingAnimation_;
    std::shared_ptr<SpeakHereController> audioController_;
    std::shared_ptr<platform::Button> stopButton_;
};
