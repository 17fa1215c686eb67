#pragma once

// MirrowViewController: the kitten's scene. It listens and repeats through the base scene and
// plays the kitten's talk and listen frames; fur modes, touch zones and care grow here.

#include "scene/VessioViewController.h"

#include <string>

class MirrowViewController : public VessioViewController {
public:
    static constexpr const char* kTalkFolder = "tuftinTalkD";
    static constexpr const char* kListenFolder = "tuftinListenD";

    void loadCharacterAnimations() override;
    int getAppAudioUpSampleFactor() override { return 2; }

    std::string className() const override { return "MirrowViewController"; }
};
