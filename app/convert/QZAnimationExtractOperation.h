#pragma once

// QZAnimationExtractOperation: extracts the bundle's animation archive into the full-resolution
// device folder under the animation base folder, through tmp/"Extract7z", so that a failed
// extraction leaves no destination folder behind. Extraction progress notices become the task's
// progress. The paths are read when the task is made (on the main thread, after the animation
// base folder was set). A failure says its cause: a damaged or refused archive, the archive
// library missing from the system, a folder that cannot be written, or (no message) a device
// without space.

#include "shell/foundation/QZOperation.h"

#include <cstdint>
#include <optional>
#include <string>

class QZAnimationExtractOperation : public QZOperation {
public:
    static constexpr const char* kArchiveName = "AnimationsTuftin.7z";
    static constexpr const char* kTabletArchiveName = "AnimationsTuftinIpad.7z";
    static constexpr const char* kTemporaryFolder = "Extract7z";
    // What the user is told when the extraction fails for another cause than a full device (which
    // keeps the converter's own out-of-space text).
    static constexpr const char* kDamagedArchiveMessage =
        "The app's animations could not be unpacked: its archive is damaged. Please install the app again.";
    // When the archive library cannot be opened (%@: its soname): no archive could be read.
    static constexpr const char* kMissingLibraryMessage =
        "The app's animations could not be unpacked: the system library %@ is missing. Please install it "
        "and start the app again.";
    static constexpr const char* kNotWritableMessage =
        "The app's animations could not be saved on the device although there is space left. Please "
        "check that the app's folder can be written and start the app again.";
    // Less free space than this where the frames go counts as a full device.
    static constexpr std::uint64_t kSpaceNeeded = 25ull * 1024 * 1024;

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

    // The failure message for an extraction result (kErrorNone: none), given the free bytes where
    // the frames go (unknown: taken as a full device, the text the app always gave) and, for a
    // refused archive, the soname of the archive library when it is missing.
    static std::string failureMessageFor(int result, std::optional<std::uint64_t> freeBytes,
                                         const std::string& missingLibrary = {});
    // Free bytes for an unprivileged writer on the file system holding path (or its nearest
    // existing parent); empty when it cannot be told.
    static std::optional<std::uint64_t> freeBytesAt(const std::string& path);

    const std::string& archivePath() const { return archivePath_; }
    const std::string& destinationPath() const { return destinationPath_; }

private:
    const std::string archivePath_;
    const std::string destinationPath_;
};
