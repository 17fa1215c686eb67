// voice_echo --mic IN.wav --speaker OUT.wav --seconds N [--longer-silence] [--mode 1]
//            [--fail-output-start K]
//
// The listen-and-repeat loop of the audio engine alone, with no scene: one audio controller on
// the virtual audio device and the manual clock, as fast as it can. The microphone plays IN.wav,
// the speaker is written to OUT.wav. A 0.1 s poll on the main run loop does what the scene's loop
// does: when the recorder has a take ready, stop it, point the player at the processed voice and
// play; when the player is no longer active, record again. Prints one line per repeat: the end of
// the take in the input, the player's start and stop, and the samples played (seconds from the
// start of the input). --fail-output-start K makes the K-th player start fail. Bad arguments or
// an unreadable WAV: one error line, exit status 2.

#include "platform/audio/AudioSystem.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/media/TestAudioFiles.h"
#include "platform/testing/ToolArguments.h"
#include "scene/audio/AQPlayer.h"
#include "scene/audio/AQRecorder.h"
#include "scene/audio/AudioEngineSettings.h"
#include "scene/SceneGlobals.h"
#include "scene/audio/SoundProcessing.h"
#include "scene/voice/SpeakHereController.h"
#include "scene/voice/TalkChunkSink.h"
#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "shell/ShellConstants.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace {

constexpr int kRecordRate = 22050;
constexpr int kUpsampleFactor = 2;
constexpr double kPollSeconds = 0.1;

int fail(const std::string& message) {
    std::fprintf(stderr, "voice_echo: %s\n", message.c_str());
    return 2;
}

struct Options {
    std::string mic, speaker;
    double seconds = 0;
    bool longerSilence = false;
    int mode = 0;
    int failOutputStart = 0;
};

// Answers an error text, empty when the arguments are fine.
std::string parse(int argc, char** argv, Options& o) {
    const std::string usage =
        "(usage: --mic IN.wav --speaker OUT.wav --seconds N [--longer-silence] [--mode 1] "
        "[--fail-output-start K])";
    bool haveSeconds = false;
    platform::testing::ToolArguments args(argc, argv);
    std::string v;
    while (args.next()) {
        if (args.option("--mic", o.mic) || args.option("--speaker", o.speaker)) {
        } else if (args.option("--seconds", v)) {
            if (!platform::testing::parseNumber(v, o.seconds) || !(o.seconds > 0))
                return "--seconds takes a positive number, not " + v;
            haveSeconds = true;
        } else if (args.option("--mode", v)) {
            if (v != "0" && v != "1")
                return "--mode takes 0 or 1, not " + v;
            o.mode = v == "1";
        } else if (args.option("--fail-output-start", v)) {
            if (!platform::testing::parseNumber(v, o.failOutputStart) || o.failOutputStart < 1)
                return "--fail-output-start takes a count of at least 1, not " + v;
        } else if (args.flag("--longer-silence")) {
            o.longerSilence = true;
        } else {
            return "unexpected argument " + args.current() + " " + usage;
        }
    }
    if (o.mic.empty() || o.speaker.empty() || !haveSeconds)
        return "--mic, --speaker and --seconds are required " + usage;
    return {};
}

// Stands in for the talk animation: it takes the mouth levels and notes when the take ended.
class TakeEndSink : public TalkChunkSink {
public:
    std::recursive_mutex& talkLock() override { return lock_; }
    void setAudioChunks(const int*, int, int) override {
        // On the recorder's thread, at the end of the input buffer that ended the take.
        std::uint64_t none = 0;
        endHostTime.compare_exchange_strong(none, platform::Clock::shared().hostTime());
    }
    std::atomic<std::uint64_t> endHostTime{0};

private:
    std::recursive_mutex lock_;
};

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (std::string error = parse(argc, argv, options); !error.empty())
        return fail(error);

    platform::testing::TemporaryHome home;
    platform::ManualClockScope clockScope;
    SetRecordSampleRate(kRecordRate);
    SetUpsampleFactor(kUpsampleFactor);

    platform::testing::MonoSound probe;
    if (platform::OSStatus status = platform::testing::readMono16(options.mic, probe))
        return fail("cannot read " + options.mic + ": " + platform::testing::readErrorText(status));
    platform::VirtualAudioDevice::Options deviceOptions;
    deviceOptions.micPath = options.mic;
    deviceOptions.speakerPath = options.speaker;
    std::shared_ptr<platform::VirtualAudioDevice> device;
    if (platform::OSStatus status = platform::VirtualAudioDevice::open(deviceOptions, device))
        return fail("cannot open the audio device for " + options.mic + " and " + options.speaker +
                    " (status " + platform::formatAudioStatus(status) + ")");
    platform::AudioSystem::setDevice(device);
    const std::uint64_t origin = device->originHostTime();
    auto seconds = [origin](std::uint64_t host) {
        return host <= origin ? 0.0 : double(host - origin) / 1e9;
    };

    if (options.longerSilence) {
        auto item = std::dynamic_pointer_cast<QZSettingsItemBool>(
            QZSettingsController::settingForKey(kSettingLongerListen));
        if (item)
            item->setValue(true);
    }
    auto controller = SpeakHereController::create();
    auto sink = std::make_shared<TakeEndSink>();
    auto& processor = *controller->recorder()->processor();
    processor.setTalkAnimation(sink);
    processor.SetVoiceMode(options.mode);

    // The player's notices come on its queue's thread: they only note the time.
    std::atomic<std::uint64_t> startedAt{0}, stoppedAt{0};
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto startedToken =
        center.addObserver("playbackQueueStarted", nullptr, [&](const platform::Notification&) {
            startedAt = platform::Clock::shared().hostTime();
        });
    const auto stoppedToken =
        center.addObserver("playbackQueueStopped", nullptr, [&](const platform::Notification&) {
            stoppedAt = platform::Clock::shared().hostTime();
        });

    enum class Phase { listening, playing } phase = Phase::listening;
    int outputStarts = 0;
    int repeats = 0;
    std::uint64_t takeEnd = 0;
    controller->record();
    auto poll = platform::RunLoop::main().scheduleTimer(
        kPollSeconds, platform::Timer::Repeats::Yes, [&](platform::Timer&) {
            auto& recorder = *controller->recorder();
            auto& player = *controller->player();
            if (phase == Phase::listening && recorder.talkReady()) {
                recorder.setTalkReady(false);
                takeEnd = sink->endHostTime.exchange(0);
                controller->record(); // stops the recorder
                controller->setupPlayerWithRecordBuffer();
                if (++outputStarts == options.failOutputStart)
                    device->refuseStart(1);
                startedAt = 0;
                stoppedAt = 0;
                controller->play();
                phase = Phase::playing;
                return;
            }
            if (phase == Phase::playing && !player.IsActive()) {
                if (startedAt != 0) {
                    ++repeats;
                    std::printf("repeat %d: take ended %.3f s, player started %.3f s, stopped %.3f s, %lld "
                                "samples played\n",
                                repeats, seconds(takeEnd), seconds(startedAt), seconds(stoppedAt),
                                static_cast<long long>(player.position()));
                    std::fflush(stdout);
                }
                controller->record();
                phase = Phase::listening;
            }
        });
    platform::RunLoop::main().runFor(options.seconds);
    poll->invalidate();
    controller.reset();
    center.removeObserver(startedToken);
    center.removeObserver(stoppedToken);
    if (platform::OSStatus status = device->close())
        return fail("cannot write " + options.speaker + " (status " + platform::formatAudioStatus(status) +
                    ")");
    platform::AudioSystem::resetForTesting();
    SceneGlobals::resetForTesting();
    return 0;
}
