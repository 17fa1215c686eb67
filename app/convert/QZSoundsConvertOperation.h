#pragma once

// QZSoundsConvertOperation: decodes the bundle's m4a sounds ("SoundsM4A") into 16-bit WAVE files
// at each input's rate and channels, collected in tmp/"tmpSoundConvert" and then moved whole into
// the sound folder (replacing it).
//
// A run cut short resumes: outputs already in tmp/"tmpSoundConvert" are reused. Each output is
// written under tmp/"tmpSoundConvert-partial" first and renamed into place once complete, so a
// file cut off half-way is never taken for a finished one. A cancelled task stops before its next
// file.

#include "shell/foundation/QZOperation.h"

#include <string>

class QZSoundsConvertOperation : public QZOperation {
public:
    static constexpr const char* kBundleFolder = "SoundsM4A";
    static constexpr const char* kTemporaryFolder = "tmpSoundConvert";
    static constexpr const char* kPartialFolder = "tmpSoundConvert-partial";
    static constexpr const char* kCompressedType = ".m4a";

    QZSoundsConvertOperation(std::string name, float jobWeight);

    // "SoundsTuftin", and its place in the storage folder.
    static std::string soundResourcesFileName();
    static std::string soundResourcesPath();
    // Removes toPath when it exists, makes its parent folder when missing, and moves path there.
    static bool moveFile(const std::string& path, const std::string& toPath);

    // Decodes every m4a of the bundle folder (a path inside the bundle). Without append the
    // outputs replace the sound folder; with append they are merged into it, replacing their
    // namesakes. False at the first failed conversion (nothing is moved) or when the move fails.
    bool convertCompressedSoundsToWAVE(const std::string& bundleFolder, bool append = false);

    bool executeTask() override;

protected:
    const std::string soundFolder_;
};
