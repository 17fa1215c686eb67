#pragma once

// QZAnimationConvertToLowResOperation: makes the non-retina phone's animation frames from the
// extracted full-resolution ones. Each frame is scaled into a 320 x 480 JPEG (the top 32 points of
// the scaled picture fall outside), toilet frames are halved as PNG, coordinate and text files
// are copied. The result is built in tmp/"AnimLowRes" and moved into place as a whole; the
// full-resolution folder is removed once every file was converted. A cancelled task stops before
// its next frame.

#include "shell/foundation/QZOperation.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Image;
}

class QZAnimationConvertToLowResOperation : public QZOperation {
public:
    static constexpr const char* kTemporaryFolder = "AnimLowRes";
    static constexpr const char* kToiletFramesMark = "tuftinToilet";
    static constexpr double kFrameWidth = 320;
    static constexpr double kFrameHeight = 480;
    static constexpr double kScaledFrameHeight = 512;
    static constexpr double kJpegQuality = 0.4;
    static constexpr int kInterpolationQuality = 4;

    // Reads the animation engine's device folder (the low one): call on the main thread after the
    // animation base folder was set.
    QZAnimationConvertToLowResOperation(std::string name, float jobWeight);

    // "Animations", and its place in the storage folder.
    static std::string getAnimationsLowFolderName();
    static std::string getAnimationsLowFolder();

    // A source folder of its own instead of the extracted one; the result is then merged into
    // the destination. Nothing in the product sets it. Set before the task starts.
    const std::optional<std::string>& upgradeSrcFolder() const { return upgradeSrcFolder_; }
    void setUpgradeSrcFolder(std::optional<std::string> folder) { upgradeSrcFolder_ = std::move(folder); }
    std::string sourceDirectory() const;

    // The image redrawn into a plain bitmap of its pixel size, at its scale.
    std::shared_ptr<platform::Image> normalize(const std::shared_ptr<platform::Image>& image) const;
    // One file from source to destination, as the class comment says. The picture is recognised
    // by its content, never by its name. False when it cannot be read, converted or written.
    bool convertImageFileFor3GS(const std::string& source, const std::string& destination) const;

    bool executeTask() override;

private:
    const std::string lowFolder_;
    std::optional<std::string> upgradeSrcFolder_;
};
