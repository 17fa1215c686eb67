/*
 * Drives a care button's light, blink and ting, with the type number choosing the pictures. A
 * blink loads its frames, blocks touches, queues a delayed request to allow them again and, if
 * asked, rings the ting through the scene's player. The player is held weakly and the current ting
 * strongly, so a ting is taken out of the player before it is replaced or the button goes. An
 * unknown type yields empty names, which means no light picture and no blink frames.
 */
#include "character/QZButtonWithLight.h"

#include "shell/widgets/WidgetArt.h"

#include "scene/audio/AQPlayer.h"
#include "scene/audio/AQPlayerFile.h"
#include "scene/audio/CAXException.h"
#include "scene/animation/SoundAnimation.h"
#include "sharing/recording/AnimRecording.h"
#include "shell/foundation/ImageExtras.h"

#include "platform/core/Format.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

#include <array>
#include <string_view>

namespace {

using shell::art::familyName;

// Indexed by the kType constants, so the order must match them and a new type needs its name at
// the same position.
constexpr std::array<std::string_view, 4> kTypeNames = {"toothbrush", "hairdryer", "shower", "toiletpaper"};
// Repeating frame 3 holds it for three of the seven steps. Two passes of 0.6 s take 1.2 s, just
// inside the 1.25 s touch pause.
constexpr std::array<int, 7> kBlinkFrames = {1, 2, 3, 3, 3, 2, 1};

bool knownType(int type) {
    return type >= 0 && type < int(kTypeNames.size());
}

} // namespace

QZButtonWithLight::QZButtonWithLight() : Button(platform::ButtonType::custom) {}

QZButtonWithLight::~QZButtonWithLight() {
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    releaseSoundFile();
}

std::shared_ptr<QZButtonWithLight> QZButtonWithLight::create(const platform::Rect& frame) {
    auto button = std::make_shared<QZButtonWithLight>();
    button->setFrame(frame);
    return button;
}

AQPlayer* QZButtonWithLight::audioPlayer() const {
    // The lock ends on return, so the pointer lives only as long as the scene keeps the player; do
    // not store it.
    return audioPlayer_.lock().get();
}

void QZButtonWithLight::setAudioPlayer(AQPlayer* player) {
    audioPlayer_ = player ? player->weakAs<AQPlayer>() : std::weak_ptr<AQPlayer>();
}

std::string QZButtonWithLight::lightImageName(int type, bool on) {
    if (!knownType(type))
        return {};
    // The string copy supplies the terminating null that %s needs and a string_view does not
    // promise. Type 2 with the light off gives "shower_0.png".
    return platform::format(on ? "%s_ON.png" : "%s_0.png", std::string(kTypeNames[type]).c_str());
}

std::string QZButtonWithLight::blinkFrameName(int type, int frame) {
    if (!knownType(type))
        return {};
    return platform::format("%s_%d.png", std::string(kTypeNames[type]).c_str(), frame);
}

void QZButtonWithLight::setLightOn(bool on) {
    const std::string name = lightImageName(type_, on);
    setImage(name.empty() ? nullptr : imageNamed(familyName(name)), platform::ControlState::normal);
}

void QZButtonWithLight::animateBlinkWithSound(bool withSound) {
    if (withSound)
        setLightOn(true);
    setAdjustsImageWhenHighlighted(false);
    std::vector<std::shared_ptr<platform::Image>> frames;
    // Pictures that fail to load are left out, so the blink may run with fewer frames or none.
    if (knownType(type_))
        for (int frame : kBlinkFrames)
            if (auto image = imageNamed(familyName(blinkFrameName(type_, frame))))
                frames.push_back(std::move(image));
    auto view = imageView();
    view->setAnimationImages(std::move(frames));
    view->setAnimationDuration(kBlinkPassDuration);
    view->setAnimationRepeatCount(kBlinkPasses);
    setUserInteractionEnabled(false);
    // Each blink brings touches back on its own request, so an overlapping blink cannot keep the
    // button dead. The request holds the button until it runs.
    platform::RunLoop::main().performAfterDelay(
        shared_from_this(), kInteractionPause, [self = shared_from_this()] {
            std::static_pointer_cast<QZButtonWithLight>(self)->enableInteraction();
        });
    view->startAnimating();
    if (withSound)
        playSound();
}

void QZButtonWithLight::enableInteraction() {
    setUserInteractionEnabled(true);
}

void QZButtonWithLight::playSound() {
    // sharedRecordingIfMade is used so that asking does not create a recording.
    if (auto recording = AnimRecording::sharedRecordingIfMade(); recording && recording->isRecording())
        return;
    auto player = audioPlayer_.lock();
    if (!player)
        return;
    // At most one ting belongs to the button, so a new one cuts off the one before.
    releaseSoundFile();
    audioFile_ = AQPlayerFile::create(SoundAnimation::getSoundPath(kTingSoundName));
    try {
        player->AddSoundFile(audioFile_);
    } catch (const CAXException& e) {
        e.Print();
        // The file was not accepted, so it is dropped here and releaseSoundFile will not try to
        // remove it later.
        audioFile_.reset();
    }
}

void QZButtonWithLight::releaseSoundFile() {
    if (!audioFile_)
        return;
    if (auto player = audioPlayer_.lock())
        player->RemoveSoundFile(audioFile_);
    audioFile_.reset();
}
