#pragma once
// Temporary until the audio controller lands.
class SpeakHereController;
class SpeakHereControllerDelegate {
public:
    virtual ~SpeakHereControllerDelegate() = default;
    virtual bool audioInputChanged(SpeakHereController& controller) {
        (void)controller;
        return false;
    }
};
