#pragma once

// HessaAnimatedView: an image view that plays one animation as an overlay layer of the
// performance recording: each frame it records goes to its own layer at the view's position,
// and the sounds its animation asks for play as file sources of the given player. Touches on it
// are swallowed. Main thread.
//
//   auto overlay = HessaAnimatedView::initWithLayerIndex(3);
//   overlay->setCurrentAnimation(animation); // the view becomes its delegate
//   overlay->setAudioPlayer(audioController->player());
//   overlay->play();

#include "scene/animation/SoundAnimationDelegate.h"

#include "platform/graphics/Geometry.h"
#include "platform/ui/views/ImageView.h"

#include <memory>
#include <optional>
#include <string>

class AQPlayer;
class AQPlayerFile;
class SoundAnimation;

class HessaAnimatedView : public platform::ImageView, public SoundAnimationDelegate {
public:
    static constexpr const char* kPopSoundName = "pop4";

    // Clear background, not opaque.
    static std::shared_ptr<HessaAnimatedView> initWithLayerIndex(int layerIndex);

    explicit HessaAnimatedView(int layerIndex);
    // Stops its sound; the animations go with it.
    ~HessaAnimatedView() override;

    // The current animation plays on this view.
    void play();
    void playPopSound();
    // Moves the animation past its last frame, ends the overlay in the recording, pauses the
    // animations, sets removeFlag and hides the view.
    void removeMe();
    // Adds the frame (none: the overlay ends) on this view's layer at its frame's origin; a missing
    // frame is left out once the recording's end is marked.
    void addImageToRecording(const std::optional<std::string>& path);
    // Records frame 0 of the current animation.
    void addStartImageToRecording();
    // Records frame 0 while the animation (and a pop animation, when there is one) is paused.
    void addStartImageToRecordingIfNeeded();
    // Shows frame 0 (through the shared frame cache) and records it.
    void loadStartImage();
    void setAnimationFrozen(bool frozen);

    // SoundAnimationDelegate. Only with a player: the current sound stops and the file at path
    // plays as one of the player's file sources.
    bool animationPlaySound(const std::string& path) override;
    bool animationDidFinish(const std::shared_ptr<SoundAnimation>& animation) override;
    // Removes the current sound from the player and lets it go.
    void animationStopSound();

    const std::shared_ptr<SoundAnimation>& currentAnimation() const { return currentAnimation_; }
    // Retained; the view becomes its delegate.
    void setCurrentAnimation(std::shared_ptr<SoundAnimation> animation);
    const std::shared_ptr<SoundAnimation>& popAnimation() const { return popAnimation_; }
    // Not retained.
    std::shared_ptr<AQPlayer> audioPlayer() const { return audioPlayer_.lock(); }
    void setAudioPlayer(std::weak_ptr<AQPlayer> player) { audioPlayer_ = std::move(player); }
    const std::shared_ptr<AQPlayerFile>& audioFile() const { return audioFile_; }
    double autoPopTime() const { return autoPopTime_; }
    void setAutoPopTime(double seconds) { autoPopTime_ = seconds; }
    bool removeFlag() const { return removeFlag_; }
    void setRemoveFlag(bool flag) { removeFlag_ = flag; }
    bool didPop() const { return didPop_; }
    void setDidPop(bool popped) { didPop_ = popped; }
    platform::Point speed() const { return speed_; }
    void setSpeed(platform::Point speed) { speed_ = speed; }
    // Not retained; only stored.
    std::shared_ptr<platform::Object> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<platform::Object> delegate) { delegate_ = std::move(delegate); }
    int layerIndex() const { return layerIndex_; }
    void setLayerIndex(int layerIndex) { layerIndex_ = layerIndex; }

    // Swallowed.
    void touchesBegan(const platform::TouchSet&, const platform::Event&) override {}
    void touchesMoved(const platform::TouchSet&, const platform::Event&) override {}
    void touchesEnded(const platform::TouchSet&, const platform::Event&) override {}
    void touchesCancelled(const platform::TouchSet&, const platform::Event&) override {}

    std::string className() const override { return "HessaAnimatedView"; }

private:
    std::shared_ptr<SoundAnimation> currentAnimation_;
    std::shared_ptr<SoundAnimation> popAnimation_; // nothing sets it
    std::weak_ptr<AQPlayer> audioPlayer_;
    std::shared_ptr<AQPlayerFile> audioFile_;
    double autoPopTime_ = 0;
    bool removeFlag_ = false;
    bool didPop_ = false;
    platform::Point speed_;
    std::weak_ptr<platform::Object> delegate_;
    int layerIndex_ = 0;
};
