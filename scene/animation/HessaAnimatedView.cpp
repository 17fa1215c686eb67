/*
 * Joins an animation, a sound player and the performance recording in one overlay view. The
 * animation calls back through the delegate for sounds, which become file sources of the player,
 * one at a time. Frames are recorded under this view's layer index and frame origin. The view
 * hands out shared pointers to itself, so it must be owned by a shared_ptr before an animation is
 * set or played.
 */
#include "scene/animation/HessaAnimatedView.h"

#include "scene/audio/AQPlayer.h"
#include "scene/audio/AQPlayerFile.h"
#include "scene/voice/SceneRecorder.h"
#include "scene/animation/SoundAnimation.h"

#include "platform/graphics/Color.h"

std::shared_ptr<HessaAnimatedView> HessaAnimatedView::initWithLayerIndex(int layerIndex) {
    return std::make_shared<HessaAnimatedView>(layerIndex);
}

HessaAnimatedView::HessaAnimatedView(int layerIndex) : layerIndex_(layerIndex) {
    setBackgroundColor(platform::Color::clear());
    setOpaque(false);
}

HessaAnimatedView::~HessaAnimatedView() {
    animationStopSound();
}

void HessaAnimatedView::setCurrentAnimation(std::shared_ptr<SoundAnimation> animation) {
    currentAnimation_ = std::move(animation);
    if (currentAnimation_)
        currentAnimation_->setDelegate(sharedAs<HessaAnimatedView>());
}

void HessaAnimatedView::play() {
    if (currentAnimation_)
        currentAnimation_->play(sharedAs<platform::ImageView>());
}

void HessaAnimatedView::playPopSound() {
    animationPlaySound(SoundAnimation::getSoundPath(kPopSoundName));
}

bool HessaAnimatedView::animationPlaySound(const std::string& path) {
    // With no player the call still answers true, and audioFile_ stays as it was.
    auto player = audioPlayer();
    if (!player)
        return true;
    // The previous file must leave the player before audioFile_ is overwritten, as that is the
    // only handle here to remove it with.
    animationStopSound();
    audioFile_ = AQPlayerFile::create(path);
    player->AddSoundFile(audioFile_);
    return true;
}

bool HessaAnimatedView::animationDidFinish(const std::shared_ptr<SoundAnimation>&) {
    return true;
}

void HessaAnimatedView::animationStopSound() {
    // When the player is already gone there is nothing to remove from, but the file is let go all
    // the same.
    if (audioFile_)
        if (auto player = audioPlayer())
            player->RemoveSoundFile(audioFile_);
    audioFile_.reset();
}

void HessaAnimatedView::addImageToRecording(const std::optional<std::string>& path) {
    auto recording = SceneRecorder::shared();
    // Once the end is marked, a real frame is still passed on; only the entry without a path is
    // dropped.
    if (recording->isEndTimeSet() && !path)
        return;
    recording->addImage(path, layerIndex_, frame().origin, 1.0);
}

void HessaAnimatedView::addStartImageToRecording() {
    if (currentAnimation_ && currentAnimation_->imageCount() > 0)
        addImageToRecording(currentAnimation_->images().front());
}

void HessaAnimatedView::addStartImageToRecordingIfNeeded() {
    if (currentAnimation_ && currentAnimation_->animationPaused() &&
        (!popAnimation_ || popAnimation_->animationPaused()))
        addStartImageToRecording();
}

void HessaAnimatedView::loadStartImage() {
    if (!currentAnimation_ || currentAnimation_->imageCount() == 0)
        return;
    setImage(SoundAnimation::loadCachedImageWithPath(currentAnimation_->images().front()));
    addStartImageToRecording();
}

void HessaAnimatedView::removeMe() {
    // One past the last valid index: with 12 images the frames are 0 to 11 and this sets 12.
    if (currentAnimation_)
        currentAnimation_->setCurrentFrame(currentAnimation_->imageCount());
    addImageToRecording(std::nullopt);
    if (currentAnimation_)
        currentAnimation_->setAnimationPaused(true);
    if (popAnimation_)
        popAnimation_->setAnimationPaused(true);
    // The view is only flagged and hidden here; it is not taken out of its superview.
    removeFlag_ = true;
    setHidden(true);
}

void HessaAnimatedView::setAnimationFrozen(bool frozen) {
    if (currentAnimation_)
        currentAnimation_->setAnimationFrozen(frozen);
}
