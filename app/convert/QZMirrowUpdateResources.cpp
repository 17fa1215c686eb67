/*
 * Decodes the update's own bundle folder through the inherited conversion in append mode, and
 * judges by marker files in the sound folder whether those sounds are already there.
 */
#include "app/convert/QZMirrowUpdateResources.h"

#include "platform/foundation/files/FileSystem.h"

std::vector<std::string> QZMirrowUpdateResources::upgradeResources() {
    return {"puzzle_finished_short.wav"};
}

bool QZMirrowUpdateResources::areResourcesUpgraded() {
    const std::string folder = soundResourcesPath();
    for (const auto& name : upgradeResources())
        if (!platform::FileSystem::exists(folder + "/" + name))
            return false;
    return true;
}

bool QZMirrowUpdateResources::executeTask() {
    return convertCompressedSoundsToWAVE(kBundleFolder, true);
}
