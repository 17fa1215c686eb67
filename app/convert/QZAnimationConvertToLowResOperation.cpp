/*
 * Shrinks animation frames for a small screen. executeTask walks the entry folders of the source
 * and hands their files to convertImageFileFor3GS, which copies a file or decodes, scales and
 * encodes it. Results gather in a temporary folder, so the destination appears only after the loop
 * has run through. Unless another source is set, the frames come from the folder that
 * QZAnimationExtractOperation fills, so that task has to finish first.
 */
#include "app/convert/QZAnimationConvertToLowResOperation.h"

#include "app/convert/QZAnimationExtractOperation.h"
#include "shell/foundation/QZStorageUtil.h"
#include "shell/foundation/QZUtils.h"
#include "app/detail/StartupPaths.h"

#include "scene/animation/SoundAnimation.h"
#include "sharing/recording/QZVideoConverter.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

#include <cmath>
#include <utility>

using platform::FileSystem;
using platform::Image;
using platform::Rect;

namespace {

// The match is case-sensitive and on the end of the path; a file that ends otherwise has to decode
// as an image, or the conversion fails.
bool isCopiedUnchanged(const std::string& path) {
    return path.ends_with(".csv") || path.ends_with(".txt") || path.ends_with(".json");
}

} // namespace

QZAnimationConvertToLowResOperation::QZAnimationConvertToLowResOperation(std::string name, float jobWeight)
    : QZOperation(std::move(name), jobWeight), lowFolder_(SoundAnimation::getAnimationsFolderFullPath()) {}

std::string QZAnimationConvertToLowResOperation::getAnimationsLowFolderName() {
    return "Animations";
}

std::string QZAnimationConvertToLowResOperation::getAnimationsLowFolder() {
    return QZStorageUtil::storegePath(getAnimationsLowFolderName());
}

std::string QZAnimationConvertToLowResOperation::sourceDirectory() const {
    return upgradeSrcFolder_ ? *upgradeSrcFolder_ : lowFolder_;
}

std::shared_ptr<Image>
QZAnimationConvertToLowResOperation::normalize(const std::shared_ptr<Image>& image) const {
    if (!image)
        return nullptr;
    // The scale turns points into pixels: 100 x 150 points at scale 2 are drawn into 200 x 300
    // pixels. Rounding keeps the sides whole when the scale is fractional.
    const double scale = image->scale();
    const platform::Size pixels{std::round(image->size().width * scale),
                                std::round(image->size().height * scale)};
    platform::Context bitmap(pixels, 1);
    bitmap.drawImage(*image, Rect{{0, 0}, pixels});
    auto drawn = bitmap.makeImage();
    return drawn ? drawn->withScale(scale) : nullptr;
}

bool QZAnimationConvertToLowResOperation::convertImageFileFor3GS(const std::string& source,
                                                                 const std::string& destination) const {
    if (isCopiedUnchanged(source))
        return FileSystem::copyItem(source, destination);
    auto image = Image::fromFile(source);
    if (!image)
        return false;

    platform::Data encoded;
    // The mark is looked for in the whole path, so a folder named with it selects the PNG branch
    // for the files inside.
    if (source.find(kToiletFramesMark) == std::string::npos) {
        auto frame = QZVideoConverter::resizedImage(
            image, {kFrameWidth, kFrameHeight}, Rect::make(0, 0, kFrameWidth, kScaledFrameHeight),
            platform::AffineTransform::identity(), kInterpolationQuality);
        if (!frame)
            return false;
        encoded = frame->encodeJpeg(kJpegQuality);
    } else {
        auto upright = normalize(image);
        if (!upright)
            return false;
        const platform::Size half{upright->size().width / 2, upright->size().height / 2};
        auto frame = QZVideoConverter::resizedImage(
            upright, half, Rect{{0, 0}, half}, platform::AffineTransform::identity(), kInterpolationQuality);
        if (!frame)
            return false;
        encoded = frame->encodePng();
    }
    return !encoded.empty() && FileSystem::writeFileAtomically(destination, encoded);
}

bool QZAnimationConvertToLowResOperation::executeTask() {
    const std::string temporary = QZUtils::tempPath(kTemporaryFolder);
    // Leftovers of a stopped run would otherwise be moved into the result together with the new
    // frames.
    if (FileSystem::exists(temporary))
        FileSystem::removeItem(temporary);
    if (!FileSystem::createDirectories(temporary))
        return false;

    const std::string source = QZAnimationExtractOperation::fullResolutionFolder(sourceDirectory());
    const auto entries = FileSystem::contentsOfDirectory(source);
    // An empty source fails the task. The low folder is then still missing, so the next checkTasks
    // plans extraction and conversion again.
    if (entries.empty()) {
        FileSystem::removeItem(source);
        return false;
    }

    int converted = 0;
    for (std::size_t done = 0; done < entries.size(); ++done) {
        const std::string& entry = entries[done];
        if (FileSystem::createDirectories(temporary + "/" + entry)) {
            for (const auto& file : FileSystem::contentsOfDirectory(source + "/" + entry)) {
                // Stopped between two frames: the next run converts them again, from the start.
                if (isCancelled())
                    return false;
                const std::string from = source + "/" + entry + "/" + file;
                if (!convertImageFileFor3GS(from, temporary + "/" + entry + "/" + file))
                    return false;
                ++converted;
            }
        }
        // Progress counts entry folders, not files: with four entries it reaches 0.25 after the
        // first, however many frames that one holds.
        updateProgress(static_cast<float>(done + 1) / static_cast<float>(entries.size()));
    }

    // The full-resolution frames are not kept.
    FileSystem::removeItem(source);
    // Folders alone are no result: moving them would create the destination, and checkTasks would
    // take the animations for ready.
    if (converted == 0)
        return false;
    const std::string destination = app::detail::withoutTrailingSlashes(lowFolder_);
    // The plain move below counts on a destination that does not exist yet, the condition under
    // which checkTasks plans this task.
    if (upgradeSrcFolder_)
        return QZStorageUtil::moveAndReplaceFrom(temporary, destination);
    return FileSystem::moveItem(temporary, destination);
}
