#include "character/MirrowViewController.h"

#include "scene/SoundAnimation.h"
#include "scene/TalkAnimation.h"

void MirrowViewController::loadCharacterAnimations() {
    talkAnimation_ = TalkAnimation::initWithImagesType(0, kTalkFolder);
    listeningAnim_ = SoundAnimation::initWithFolder(kListenFolder, std::nullopt);
    listeningAnim_->setRepeatCount(0);
    listeningAnim_->setCanListen(true);
    animations_.push_back(listeningAnim_);
    animations_.push_back(talkAnimation_);
}
