#pragma once

// KittenStandInScene: the program's scene until the kitten's own scene exists. It plays the
// generated listen and talk frames (the resting image is talk frame 0) with the processed voice
// upsampled by 2, and nothing else. The device's animation archive is extracted into the home's
// storage folder on first use and the animations bundle pointed there.

#include "scene/VessioViewController.h"

#include <string>

class KittenStandInScene : public VessioViewController {
public:
    static constexpr const char* kTalkFolder = "tuftinTalkD";
    static constexpr const char* kListenFolder = "tuftinListenD";

    // Extracts the device's archive when its frames are missing and points the animations bundle
    // at the result; false (and the log says why) when the archive cannot be read.
    static bool prepareAnimations();

    void loadCharacterAnimations() override;
    int getAppAudioUpSampleFactor() override { return 2; }

    std::string className() const override { return "KittenStandInScene"; }
};
