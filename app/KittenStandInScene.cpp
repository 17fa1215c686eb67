/*
 * Gets the animation frames onto disk and gives the scene its listening and talking animations.
 * prepareAnimations() points SoundAnimation at the storage folder, then extracts the archive only
 * when the talk frames are not there.
 */
#include "app/KittenStandInScene.h"

#include "scene/SoundAnimation.h"
#include "scene/TalkAnimation.h"
#include "shell/LZMAExtractor.h"
#include "shell/QZStorageUtil.h"

#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileSystem.h"

bool KittenStandInScene::prepareAnimations() {
    const std::string base = QZStorageUtil::storegePath("Animations");
    SoundAnimation::setAnimationsBasePathOverride(base);
    std::string folder = SoundAnimation::getAnimationsFolder();
    // Without the slash, target + ".tmp" is a sibling of target; with it, "x/" would give
    // "x/.tmp", inside the folder.
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    const std::string target = base + "/" + folder;
    // The talk folder alone stands for the whole archive: once it is there, nothing is extracted
    // again.
    if (platform::FileSystem::isDirectory(target + "/" + kTalkFolder))
        return true;
    const bool tablet =
        platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    const auto archive =
        platform::Bundle::main().pathForResource(tablet ? "AnimationsTuftinIpad" : "AnimationsTuftin", "7z");
    // The base path set above stays in place on this failure and the next.
    if (!archive) {
        platform::Log::error("no animation archive in the bundle");
        return false;
    }
    const int result = LZMAExtractor::extract7zArchive(*archive, target + ".tmp", target);
    if (result != LZMAExtractor::kErrorNone) {
        platform::Log::error("cannot extract " + *archive + " (error " + std::to_string(result) + ")");
        return false;
    }
    return true;
}

void KittenStandInScene::loadCharacterAnimations() {
    talkAnimation_ = TalkAnimation::initWithImagesType(0, kTalkFolder);
    listeningAnim_ = SoundAnimation::initWithFolder(kListenFolder, std::nullopt);
    listeningAnim_->setRepeatCount(0);
    listeningAnim_->setCanListen(true);
    animations_.push_back(listeningAnim_);
    animations_.push_back(talkAnimation_);
}
