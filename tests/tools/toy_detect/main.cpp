// toy_detect --mic ANSWER.wav [--speaker QUERY.wav]
//
// Runs the toy answer detection on the virtual audio device and the manual clock: the microphone
// plays ANSWER.wav from the moment the detection is asked for, the speaker (when given) receives
// the query code. Prints one "recognized K" line per toy, then "complete". A missing or unreadable
// file or bad arguments: one error line, exit status 2.

#include "platform/audio/AudioSystem.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/testing/media/TestAudioFiles.h"
#include "scene/voice/QZVorlixDetection.h"
#include "scene/audio/VorlixSoundPlayer.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

int fail(const std::string& message, int status = 2) {
    std::fprintf(stderr, "toy_detect: %s\n", message.c_str());
    return status;
}

class Printer : public QZVorlixDetectionDelegate {
public:
    void recognized(int toyIndex) override { std::printf("recognized %d\n", toyIndex); }
    void recognitionComplete() override {
        std::printf("complete\n");
        complete = true;
    }
    bool complete = false;
};

} // namespace

int main(int argc, char** argv) {
    platform::VirtualAudioDevice::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--mic" && i + 1 < argc)
            options.micPath = argv[++i];
        else if (a == "--speaker" && i + 1 < argc)
            options.speakerPath = argv[++i];
        else
            return fail("unexpected argument " + a +
                        " (usage: toy_detect --mic ANSWER.wav [--speaker QUERY.wav])");
    }
    if (options.micPath.empty())
        return fail("--mic is required");

    auto clock = std::make_shared<platform::ManualClock>();
    platform::Clock::setShared(clock);
    platform::RunLoop::resetMain();
    std::shared_ptr<platform::VirtualAudioDevice> device;
    if (platform::OSStatus status = platform::VirtualAudioDevice::open(options, device, clock)) {
        if (status == platform::kAudioFileNotFoundError || status == platform::kAudioFileInvalidFileError)
            return fail(options.micPath + ": " + platform::testing::readErrorText(status));
        return fail("cannot open the virtual device (" + platform::formatAudioStatus(status) + ")");
    }
    platform::AudioSystem::setDevice(device);

    auto printer = std::make_shared<Printer>();
    auto detection = QZVorlixDetection::create();
    detection->setDelegate(printer);
    detection->startNewRecording();
    detection.reset(); // kept alive by its own recording and timeout, as in the scene
    platform::RunLoop::main().runUntil([&] { return printer->complete; },
                                       QZVorlixDetection::kTimeoutSeconds + 1.0);
    VorlixSoundPlayer::stopSound();
    device->close();
    platform::AudioSystem::resetForTesting();
    return printer->complete ? 0 : fail("the detection did not complete", 1);
}
