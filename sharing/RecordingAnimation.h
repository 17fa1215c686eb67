#pragma once

// RecordingAnimation: the animation that replays a finished performance recording: each frame
// step shows the next output frame of the recorder, its base image through the animation
// engine and each overlay in an image view of its own over the base view (made hidden per layer
// key, placed by the device's mapping from video to screen points). Played once; a run is timed
// by the sound: the replay screen sets it waiting for the player's queue to start.
//
// The scene makes one at load (the recorder is still empty) and keeps it; frames are read from
// the recorder when a run starts, so a later recording replays without a new animation.
//
//   auto replay = RecordingAnimation::initWithRecording(AnimRecording::sharedRecording());
//   replay->play(imageView);          // first frame now, overlays as subviews of imageView
//
// Main thread only. The overlay views are owned by the animation and by the base view.

#include "scene/animation/SoundAnimation.h"
#include "sharing/recording/AnimLayeredImage.h"

#include "platform/graphics/Geometry.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class ImageView;
}
class AnimRecording;

class RecordingAnimation : public SoundAnimation {
public:
    static constexpr const char* kFolderName = "Oskel_Recording";
    static constexpr double kSlowDeviceSoundSyncCorrection = 0.2;
    // The hardware models whose sound output starts late.
    static constexpr std::array<const char*, 6> kSlowDeviceModelPrefixes{"iPhone2", "iPhone3", "iPhone1",
                                                                          "iPod2",   "iPod3",   "iPod4"};

    // How recorded overlay positions map to the screen: (x0 + s x, y0 + s y), sizes times s.
    struct LayerMapping {
        double x0 = 0;
        double y0 = 0;
        double s = 1;
        friend bool operator==(const LayerMapping&, const LayerMapping&) = default;
    };

    static std::shared_ptr<RecordingAnimation>
    initWithRecording(const std::shared_ptr<AnimRecording>& recording);
    // initWithRecording's work on an animation made otherwise (a kind derived from this one).
    void setUpWithRecording(const std::shared_ptr<AnimRecording>& recording);

    const std::shared_ptr<AnimRecording>& animRecording() const { return animRecording_; }
    void setAnimRecording(std::shared_ptr<AnimRecording> recording) { animRecording_ = std::move(recording); }
    int totalFramesPlayed() const { return totalFramesPlayed_; }

    // Sets waitForSoundSync, restarts at output frame 0 and makes the (hidden) view of every
    // layer key of the shared recorder, then plays as any animation.
    using SoundAnimation::play;
    void play(const std::shared_ptr<AnimationImageTarget>& view) override;
    // The same with `view` as the base view the overlay views are added to.
    void play(const std::shared_ptr<platform::ImageView>& view);

    // The next output frame's base path (overlays shown or hidden as it says); none past the end.
    SoundEntry nextFramePath() override;
    void onAnimationFinished() override;
    // The base correction, plus 0.2 s on the slow devices.
    double getSoundSyncFixedCorrection() override;

    // The layer's view; a missing one is made hidden, kept and added over the base view.
    std::shared_ptr<platform::ImageView> getImageViewForLayerImage(const std::string& layerKey);
    // Every layer view hidden and removed from the base view; the views are forgotten.
    void hideAllLayerViews();
    // hideAllLayerViews, then every subview of the base view removed.
    void subLayersCleanup();
    const std::map<std::string, std::shared_ptr<platform::ImageView>>& layerViews() const { return layerViews_; }

    // The mapping of the current device.
    static LayerMapping currentLayerMapping();

    bool isRecordingReplay() const override { return true; }
    std::string className() const override { return "RecordingAnimation"; }

private:
    void showLayer(const AnimRecordingImage& entry);

    std::shared_ptr<AnimRecording> animRecording_;
    int totalFramesPlayed_ = 0;
    std::map<std::string, std::shared_ptr<platform::ImageView>> layerViews_;
    std::weak_ptr<platform::ImageView> baseImgView_;
    double soundSyncFixedCorrection_ = 0;
    // The output frames of the run, taken from the recorder when it starts.
    std::vector<AnimLayeredImage> frames_;
};
