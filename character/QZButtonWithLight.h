#pragma once

// QZButtonWithLight: a care-activity button on the scene (toothbrush, hair dryer, shower, toilet
// paper). Its light shows whether the activity's care step of the current cycle is done; it can
// blink with a short frame animation and ring a ting through the scene's audio player. Main
// thread only.
//
//   auto shower = QZButtonWithLight::create(Rect::make(0, 100, 60, 60));
//   shower->setType(QZButtonWithLight::kTypeShower);
//   shower->setAudioPlayer(speakHere->player().get());   // not retained
//   shower->animateBlinkWithSound();                      // light on, blink, ting
//
// The scene's other buttons of this class keep their own images and use none of the operations.

#include "platform/ui/views/Button.h"

#include <memory>
#include <string>

class AQPlayer;
class AQPlayerFile;

class QZButtonWithLight : public platform::Button {
public:
    static constexpr int kTypeToothbrush = 0;
    static constexpr int kTypeHairDryer = 1;
    static constexpr int kTypeShower = 2;
    static constexpr int kTypeToiletPaper = 3;
    // The blink: seven frames shown twice in 0.6 s each; touches come back after 1.25 s.
    static constexpr double kBlinkPassDuration = 0.6;
    static constexpr int kBlinkPasses = 2;
    static constexpr double kInteractionPause = 1.25;
    static constexpr const char* kTingSoundName = "ting_ting";

    QZButtonWithLight();
    ~QZButtonWithLight() override;
    static std::shared_ptr<QZButtonWithLight> create(const platform::Rect& frame = {});

    std::string className() const override { return "QZButtonWithLight"; }

    int type() const { return type_; }
    void setType(int type) { type_ = type; }
    // The scene's mixer; not retained (the button must be held by a shared_ptr, as players are).
    // nullptr means silent.
    AQPlayer* audioPlayer() const;
    void setAudioPlayer(AQPlayer* player);
    // The ting being played (replaced by each ting), or null.
    const std::shared_ptr<AQPlayerFile>& audioFile() const { return audioFile_; }

    // The light-on or light-off image of the type for the normal state (none for another type).
    void setLightOn(bool on);
    // Plays the type's blink frames; with sound the light goes on first and the ting rings.
    // Touches are off until 1.25 s after each blink started.
    void animateBlinkWithSound(bool withSound);
    void animateBlinkWithSound() { animateBlinkWithSound(true); }
    void animateBlink() { animateBlinkWithSound(false); }
    void enableInteraction();

    // Rings the ting, unless a performance recording runs or no player is set. A player that
    // cannot start leaves the button silent (the failure is printed).
    void playSound();
    // Takes the current ting out of the player and drops it.
    void releaseSoundFile();

    // The type's image names, phone form ("shower_ON.png"); empty for another type. frame: the
    // blink frame's number.
    static std::string lightImageName(int type, bool on);
    static std::string blinkFrameName(int type, int frame);

private:
    std::weak_ptr<AQPlayer> audioPlayer_;
    std::shared_ptr<AQPlayerFile> audioFile_;
    int type_ = 0;
};
