/*
 * Replays a recording by feeding its frames to the sound animation engine one step at a time. A
 * run takes its frame list from the recorder and prepares hidden overlay views; then each
 * nextFramePath call updates the overlays and returns the base image's path, until the frames run
 * out. Overlay views are kept by layer key and dropped when the run finishes, so the next run
 * makes new ones. setUpWithRecording must come before the first play.
 */
#include "sharing/RecordingAnimation.h"

#include "sharing/recording/AnimRecording.h"
#include "shell/foundation/QZUIDeviceHardware.h"
#include "shell/foundation/QZUtils.h"

#include "platform/device/DeviceProfile.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

#include <algorithm>

using platform::DeviceProfile;

namespace {

constexpr double kTallPhoneHeight = 568;

bool isSlowDeviceModel(const std::string& model) {
    return std::any_of(RecordingAnimation::kSlowDeviceModelPrefixes.begin(),
                       RecordingAnimation::kSlowDeviceModelPrefixes.end(),
                       [&](const char* prefix) { return model.rfind(prefix, 0) == 0; });
}

} // namespace

std::shared_ptr<RecordingAnimation>
RecordingAnimation::initWithRecording(const std::shared_ptr<AnimRecording>& recording) {
    auto animation = std::make_shared<RecordingAnimation>();
    animation->setUpWithRecording(recording);
    return animation;
}

void RecordingAnimation::setUpWithRecording(const std::shared_ptr<AnimRecording>& recording) {
    setImagesFolderName(kFolderName);
    setRepeatCount(1);
    // A replay is not a performance: its frames never go back into the recorder.
    setDoNotRecord(true);
    animRecording_ = recording;
    // The base class is named explicitly because a plain call would reach the override below,
    // which returns the very field being set. A base correction of 0.1 becomes 0.3 on a slow
    // model.
    soundSyncFixedCorrection_ =
        SoundAnimation::getSoundSyncFixedCorrection() +
        (isSlowDeviceModel(QZUIDeviceHardware::platform()) ? kSlowDeviceSoundSyncCorrection : 0.0);
}

double RecordingAnimation::getSoundSyncFixedCorrection() {
    return soundSyncFixedCorrection_;
}

void RecordingAnimation::play(const std::shared_ptr<platform::ImageView>& view) {
    // Must be set before playing starts, since overlay views are added to this view as they are
    // made; without it they are kept but shown nowhere.
    baseImgView_ = view;
    SoundAnimation::play(view);
}

void RecordingAnimation::play(const std::shared_ptr<AnimationImageTarget>& view) {
    waitForSoundSync_ = true;
    totalFramesPlayed_ = 0;
    // The run gets its own list, so frames recorded later do not change its length. Without a
    // recorder the list is empty and the first step already ends the run.
    frames_ = animRecording_ ? animRecording_->imagePaths() : std::vector<AnimLayeredImage>{};
    for (const auto& key : AnimRecording::sharedRecording()->getLayersKeys()) {
        if (key != AnimRecording::getLayerKey(AnimRecording::kBaseLayer))
            getImageViewForLayerImage(key)->setHidden(true);
    }
    SoundAnimation::play(view);
}

// With three frames, the calls at counts 0, 1 and 2 return a path and the fourth returns nullopt,
// which ends the run.
SoundEntry RecordingAnimation::nextFramePath() {
    if (totalFramesPlayed_ < 0 || totalFramesPlayed_ >= static_cast<int>(frames_.size()))
        return std::nullopt;
    const auto& frame = frames_[static_cast<std::size_t>(totalFramesPlayed_)];
    for (const auto& entry : frame.layeredImages())
        showLayer(entry);
    ++totalFramesPlayed_;
    // A frame without a base path still counts as a step: the null marker would end the run.
    return frame.baseImagePath().value_or(std::string());
}

void RecordingAnimation::showLayer(const AnimRecordingImage& entry) {
    auto view = getImageViewForLayerImage(entry.layerIndexKey());
    if (!entry.path) {
        view->setImage(nullptr);
        view->setHidden(true);
        return;
    }
    // An image that cannot be loaded leaves the view empty at its place; the replay goes on.
    auto image = loadImageFromPathRetina(*entry.path);
    view->setImage(image);
    // Position and size go through the same mapping. An image of 40 x 20 at (100, 50) on a tall
    // phone gets the origin (57.9375, 55.46875) and the size 44.375 x 22.1875.
    const auto m = currentLayerMapping();
    const platform::Size size = image ? image->size() : platform::Size{};
    view->setFrame(platform::Rect::make(m.x0 + m.s * entry.position.x, m.y0 + m.s * entry.position.y,
                                        m.s * size.width, m.s * size.height));
    view->setHidden(false);
    view->setAlpha(entry.opacity);
}

// The order of the tests matters: a pad keeps the identity mapping even with a retina display, and
// a tall phone is matched before the general retina case.
RecordingAnimation::LayerMapping RecordingAnimation::currentLayerMapping() {
    const auto device = DeviceProfile::current();
    if (device.userInterfaceIdiom() == DeviceProfile::Idiom::Pad)
        return {0, 0, 1};
    if (device.screenSize().height == kTallPhoneHeight)
        return {-53, 0, 1.109375};
    if (QZUtils::isRetinaDisplay())
        return {-32, -32, 1};
    return {0, 0, 1};
}

void RecordingAnimation::onAnimationFinished() {
    hideAllLayerViews();
}

std::shared_ptr<platform::ImageView> RecordingAnimation::getImageViewForLayerImage(const std::string& layerKey) {
    if (auto found = layerViews_.find(layerKey); found != layerViews_.end())
        return found->second;
    auto view = platform::ImageView::create();
    view->setHidden(true);
    layerViews_.emplace(layerKey, view);
    if (auto base = baseImgView_.lock())
        base->addSubview(view);
    return view;
}

void RecordingAnimation::hideAllLayerViews() {
    for (auto& [key, view] : layerViews_) {
        view->setHidden(true);
        view->removeFromSuperview();
    }
    layerViews_.clear();
}

void RecordingAnimation::subLayersCleanup() {
    hideAllLayerViews();
    if (auto base = baseImgView_.lock()) {
        // Works on a copy of the list, because removing a view changes the base view's own
        // subviews.
        const auto subviews = base->subviews();
        for (const auto& view : subviews)
            view->removeFromSuperview();
    }
}
