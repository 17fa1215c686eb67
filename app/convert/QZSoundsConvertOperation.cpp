/*
 * Turns a bundle folder's compressed sounds into WAVE files and installs them as the app's sound
 * folder. Each input passes through two temporary folders: it is decoded in the partial one, then
 * renamed into the collecting one. Only when every input has its output there does the collection
 * go to the sound folder, either replacing it or merging into it. Stopping or failing earlier
 * leaves the sound folder as it was.
 */
#include "app/convert/QZSoundsConvertOperation.h"

#include "shell/extract/LZMAExtractor.h"
#include "shell/foundation/QZStorageUtil.h"
#include "shell/foundation/QZUtils.h"

#include "scene/audio/ConvertAudioUtils.h"
#include "scene/animation/SoundAnimation.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"

#include <utility>
#include <vector>

using platform::FileSystem;

namespace {

// The bundle folder's files of the type, sorted by name.
std::vector<std::string> bundleFiles(const std::string& folder, std::string_view type) {
    const std::string path = platform::Bundle::main().bundlePath() + "/" + folder;
    std::vector<std::string> files;
    for (const auto& name : FileSystem::contentsOfDirectory(path))
        if (name.ends_with(type) && !FileSystem::isDirectory(path + "/" + name))
            files.push_back(path + "/" + name);
    return files;
}

// The path must end with type, as bundleFiles ensures, since the length is cut without a check:
// "x/tap.m4a" gives "tap.m4a", and 7 - 4 characters leave "tap".
std::string stem(const std::string& path, std::string_view type) {
    const auto slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.substr(0, name.size() - type.size());
}

// Converts into partial and renames it to output once the file is whole.
bool convertWhole(const std::string& input, const std::string& partial, const std::string& output) {
    // A run cut short can leave a partial behind, so decoding starts from a clear path.
    if (FileSystem::exists(partial))
        FileSystem::removeItem(partial);
    // The rename is tried only after a successful decode; if either fails, the partial is removed.
    if (!ConvertAudioUtils::ConvertToWAV(input, partial) || !FileSystem::moveItem(partial, output)) {
        if (FileSystem::exists(partial))
            FileSystem::removeItem(partial);
        return false;
    }
    return true;
}

} // namespace

QZSoundsConvertOperation::QZSoundsConvertOperation(std::string name, float jobWeight)
    : QZOperation(std::move(name), jobWeight), soundFolder_(soundResourcesPath()) {}

std::string QZSoundsConvertOperation::soundResourcesFileName() {
    return SoundAnimation::getFolderNameForUncompressedSound();
}

std::string QZSoundsConvertOperation::soundResourcesPath() {
    return QZStorageUtil::storegePath(soundResourcesFileName());
}

bool QZSoundsConvertOperation::moveFile(const std::string& path, const std::string& toPath) {
    return LZMAExtractor::moveFile(path, toPath);
}

bool QZSoundsConvertOperation::convertCompressedSoundsToWAVE(const std::string& bundleFolder, bool append) {
    const std::string temporary = QZUtils::tempPath(kTemporaryFolder);
    const std::string partials = QZUtils::tempPath(kPartialFolder);
    FileSystem::createDirectories(temporary);
    FileSystem::createDirectories(partials);

    const auto inputs = bundleFiles(bundleFolder, kCompressedType);
    const auto count = static_cast<float>(inputs.size());
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        // Stopped between two files: the whole ones wait in the temporary folder for the next run.
        if (isCancelled())
            return false;
        const std::string name = stem(inputs[k], kCompressedType) + ".wav";
        const std::string output = temporary + "/" + name;
        // An output that exists got there by the rename, so it is complete and its input is
        // skipped.
        if (!FileSystem::exists(output) && !convertWhole(inputs[k], partials + "/" + name, output))
            return false;
        // With four files this reports 0, 0.25, 0.5 and 0.75, so the loop itself never reports 1.
        // An empty folder skips the loop and with it a division by zero.
        updateProgress(static_cast<float>(k) / count);
    }
    FileSystem::removeItem(partials);

    // Here the temporary folder itself becomes the sound folder, so none is left to remove.
    if (!append)
        return moveFile(temporary, soundFolder_);
    // The merge leaves the temporary folder behind, emptied.
    if (!QZStorageUtil::moveAndReplaceFrom(temporary, soundFolder_))
        return false;
    FileSystem::removeItem(temporary);
    return true;
}

bool QZSoundsConvertOperation::executeTask() {
    return convertCompressedSoundsToWAVE(kBundleFolder);
}
