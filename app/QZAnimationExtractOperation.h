#pragma once

// QZAnimationExtractOperation: extracts the bundle's animation archive into the full-resolution
// device folder under the animation base folder, through tmp/"Extract7z", so that a failed
// extraction leaves no destination folder behind. Extraction progress notices become the task's
// progress. The paths are read when the task is made (on the main thread, after the animation
// base folder was set).

#include "shell/QZOperation.h"

#include <string>

class QZAnimationExtractOperation : public QZOperation {
public:
    static constexpr const char* kArchiveName = "AnimationsTuftin.7z";
    static constexpr const char* kTabletArchiveName = "AnimationsTuftinIpad.7z";
    static constexpr const char* kTemporaryFolder = "Extract7z";

    QZAnimationExtractOperation(std::string name, float jobWeight);

    // "AnimationsTuftinIpad.7z" on a tablet, else "AnimationsTuftin.7z".
    static std::string getAnimationsFileName();
    // The animation engine's device folder with "Low" taken out of its name: on a non-retina
    // phone the full-resolution folder beside the low one.
    static std::string getExtractDestinationPath();
    // path without trailing slashes and without any "Low" in its last component. Only the folder
    // name changes: a home whose path holds "Low" stays where it is.
    static std::string fullResolutionFolder(const std::string& path);

    bool executeTask() override;

    const std::string& archivePath() const { return archivePath_; }
    const std::string& destinationPath() const { return destinationPath_; }

private:
    const std::string archivePath_;
    const std::string destinationPath_;
};
