// scene_sim [--input-track AT:file.wav]... [--seconds N] [--speaker OUT.wav] [--stall T:D]
//           [--fail-output-start K] [--longer-silence] [--mode 1]
//           [--frames frames.csv] [--rec rec.csv] [--queue-log q.csv]
//           [--record START:STOP] [--output-frames out.csv] [--replay T]
//
// The base scene's listen-and-repeat loop end to end: a scene with 6 "listen" and 16 "talk"
// frames made here (talk frame 0 the resting image), the processed voice upsampled by 2, record
// permission granted, the toy chat known (so no toy detection holds the microphone at the start),
// on the virtual audio device and the manual clock, as fast as it can. The microphone hears each
// input track from its time on (seconds from the start) and silence elsewhere. Times in the logs
// are seconds from the start.
//
//   --frames     every frame shown on the scene image: time,path
//   --rec        every frame handed to the performance recorder: time (of its 0.1 s step),path
//   --queue-log  each output queue's start (the scene starts it), running (its first buffer
//                played), stop (the scene saw it inactive) and stopped (its stop reported): event,time
//   --stall T:D  holds the main run loop D seconds at T; the audio device keeps its times
//   --fail-output-start K  the K-th start of the player is refused by the device
//   --record START:STOP  starts a performance recording at START and stops it at STOP; prints
//                "output frames N samples M" at the end
//   --output-frames  the recording's output frames, one line each: index,base image, then per
//                overlay layer:path:x:y:opacity (path "null" for a hidden overlay)
//   --replay T   at T pauses the scene and presents the replay screen with the scene's replay
//                animation and audio controller (--frames and --speaker then hold the replay);
//                prints "replay frames N" when the replay has ended
//
// Bad arguments or an unreadable track: one error line, exit status 2.

#include "tests/tools/common/ToolArguments.h"

#include "scene/SceneGlobals.h"
#include "scene/animation/SoundAnimation.h"
#include "scene/voice/TalkAnimation.h"
#include "scene/controller/VessioViewController.h"
#include "sharing/QZSharingPlaybackViewController.h"
#include "platform/ui/views/ImageView.h"
#include "sharing/RecordingAnimation.h"
#include "sharing/recording/AnimRecording.h"
#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsItem.h"
#include "shell/ShellConstants.h"

#include "platform/audio/AudioSystem.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/core/Value.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/media/TestAudioFiles.h"
#include "platform/testing/media/TestFrames.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kMicRate = 22050;

int fail(const std::string& message) {
    return tools::failWith("scene_sim", message);
}

using tools::parseNumber;

bool parsePair(const std::string& text, double& first, std::string& second) {
    const auto colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    second = text.substr(colon + 1);
    return parseNumber(text.substr(0, colon), first) && !second.empty();
}

struct Track {
    double at = 0;
    std::string path;
};

struct Options {
    std::vector<Track> tracks;
    double seconds = 10;
    std::string speaker;
    double stallAt = -1;
    double stallFor = 0;
    int failOutputStart = 0;
    bool longerSilence = false;
    int mode = 0;
    std::string frames;
    std::string rec;
    std::string queueLog;
    double recordStart = -1;
    double recordStop = -1;
    double replayAt = -1;
    std::string outputFrames;
};

std::string parse(const std::vector<std::string>& args, Options& o) {
    const std::string usage =
        "(usage: [--input-track AT:file.wav]... [--seconds N] [--speaker OUT.wav] [--stall T:D] "
        "[--fail-output-start K] [--longer-silence] [--mode 1] [--frames F.csv] [--rec R.csv] [--queue-log "
        "Q.csv] [--record START:STOP] [--output-frames OUT.csv] [--replay T])";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        auto value = [&] {
            if (i + 1 >= args.size())
                return false;
            v = args[++i];
            return true;
        };
        double number = 0;
        if (a == "--input-track" && value()) {
            Track track;
            if (!parsePair(v, track.at, track.path) || track.at < 0)
                return "--input-track takes AT:file.wav, not " + v;
            o.tracks.push_back(track);
        } else if (a == "--seconds" && value()) {
            if (!parseNumber(v, o.seconds) || o.seconds <= 0)
                return "--seconds takes a positive number, not " + v;
        } else if (a == "--speaker" && value()) {
            o.speaker = v;
        } else if (a == "--stall" && value()) {
            std::string held;
            if (!parsePair(v, o.stallAt, held) || !parseNumber(held, o.stallFor) || o.stallAt < 0 ||
                o.stallFor < 0)
                return "--stall takes T:D, seconds from the start and seconds held, not " + v;
        } else if (a == "--fail-output-start" && value()) {
            if (!parseNumber(v, number) || number < 1 || number != static_cast<int>(number))
                return "--fail-output-start takes a count of at least 1, not " + v;
            o.failOutputStart = static_cast<int>(number);
        } else if (a == "--longer-silence") {
            o.longerSilence = true;
        } else if (a == "--mode" && value()) {
            if (v != "0" && v != "1")
                return "--mode takes 0 or 1, not " + v;
            o.mode = v == "1" ? 1 : 0;
        } else if (a == "--frames" && value()) {
            o.frames = v;
        } else if (a == "--rec" && value()) {
            o.rec = v;
        } else if (a == "--queue-log" && value()) {
            o.queueLog = v;
        } else if (a == "--record" && value()) {
            std::string stop;
            if (!parsePair(v, o.recordStart, stop) || !parseNumber(stop, o.recordStop) || o.recordStart < 0 ||
                o.recordStop < o.recordStart)
                return "--record takes START:STOP, seconds from the start with STOP not before START, not " + v;
        } else if (a == "--replay" && value()) {
            if (!parseNumber(v, o.replayAt) || o.replayAt < 0)
                return "--replay takes seconds from the start, not " + v;
        } else if (a == "--output-frames" && value()) {
            o.outputFrames = v;
        } else {
            return "unknown or incomplete argument " + a + " " + usage;
        }
    }
    return {};
}

// Lines of "a,b" kept in order; written at the end. Appended from the main thread and, for the
// queue's notices, from the player's thread.
class CsvLog {
public:
    void add(const std::string& first, double time) {
        std::lock_guard lock(mutex_);
        char line[64];
        std::snprintf(line, sizeof line, "%.4f", time);
        lines_.push_back(first + "," + line);
    }
    void addFrame(double time, const std::string& path) {
        std::lock_guard lock(mutex_);
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%.4f", time);
        lines_.push_back(std::string(stamp) + "," + path);
    }
    bool write(const std::string& path, const std::string& header) const {
        if (path.empty())
            return true;
        std::string text = header + "\n";
        std::lock_guard lock(mutex_);
        for (const auto& line : lines_)
            text += line + "\n";
        return platform::FileSystem::writeTextAtomically(path, text);
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

struct Logs {
    double start = 0; // monotonic clock at the start
    CsvLog frames;
    CsvLog rec;
    CsvLog queue;
    double now() const { return platform::Clock::shared().monotonic() - start; }
};

// The frames the animations take, as the scene shows them and as the recorder gets them.
template <class Base> class Logged : public Base {
public:
    std::shared_ptr<platform::Image> loadImageWithPath(const std::string& path) override {
        if (logs)
            logs->frames.addFrame(logs->now(), path);
        return Base::loadImageWithPath(path);
    }
    void addNewAnimationRecordingImage(const std::string& path) override {
        // The recorder takes no listen frame and nothing marked not to be recorded.
        if (logs && this->imagesFolderName() != "listen" && !this->doNotRecord())
            logs->rec.addFrame(logs->now() + this->getTimestampCorrection(), path);
        Base::addNewAnimationRecordingImage(path);
    }
    Logs* logs = nullptr;
};

class SimTalk : public Logged<TalkAnimation> {
public:
    static std::shared_ptr<SimTalk> make(Logs* logs) {
        auto talk = std::make_shared<SimTalk>();
        talk->logs = logs;
        talk->loadPngImages_ = true;
        talk->repeatCount_ = 0;
        talk->imagesFolderName_ = "talk";
        talk->images_ = talk->getImagesFromFolder("talk");
        return talk;
    }
};

class SimScene : public VessioViewController {
public:
    void loadCharacterAnimations() override {
        talkAnimation_ = SimTalk::make(logs);
        auto listen = SoundAnimation::initWithFolder<Logged<SoundAnimation>>("listen", std::nullopt, true);
        listen->logs = logs;
        listen->setRepeatCount(0);
        listen->setCanListen(true);
        listeningAnim_ = listen;
        animations_.push_back(listeningAnim_);
        animations_.push_back(talkAnimation_);
        // The replay animation the kitten makes at load, its frames logged like the others.
        auto replay = std::make_shared<Logged<RecordingAnimation>>();
        replay->setUpWithRecording(AnimRecording::sharedRecording());
        replay->logs = logs;
        recAnimation_ = replay;
    }
    int getAppAudioUpSampleFactor() override { return 2; }
    bool canPlayCharacterAnimation(const std::shared_ptr<SoundAnimation>& animation) override {
        // The talk animation is asked for just before the player starts.
        if (animation == std::static_pointer_cast<SoundAnimation>(talkAnimation_)) {
            logs->queue.add("start", logs->now());
            if (++outputStarts == failOutputStart && device)
                device->refuseStart(1);
            sawActive = true;
        }
        return true;
    }
    // Built: the audio controller exists.
    void initCharacterViewsFinished() override { setSoundMode(voiceMode); }
    void characterCheckIfDoneRecording() override { noteStop(); }
    bool characterTalkDidFinish() override {
        noteStop();
        return true;
    }
    void noteStop() {
        if (sawActive) {
            sawActive = false;
            logs->queue.add("stop", logs->now());
        }
    }

    Logs* logs = nullptr;
    std::shared_ptr<platform::VirtualAudioDevice> device;
    int failOutputStart = 0;
    int voiceMode = 0;
    int outputStarts = 0;
    bool sawActive = false;
};

// The microphone's sound: each track at its time, silence elsewhere, at least `seconds` long.
std::string mixTracks(const Options& o, const std::string& path) {
    std::vector<std::int16_t> mic(static_cast<std::size_t>(o.seconds * kMicRate), 0);
    for (const auto& track : o.tracks) {
        platform::testing::MonoSound sound;
        if (const auto status = platform::testing::readMono16(track.path, sound, kMicRate); status != 0)
            return "cannot read " + track.path + ": " + platform::testing::readErrorText(status);
        const auto at = static_cast<std::size_t>(track.at * kMicRate);
        if (mic.size() < at + sound.samples.size())
            mic.resize(at + sound.samples.size(), 0);
        for (std::size_t i = 0; i < sound.samples.size(); ++i) {
            const int sum = mic[at + i] + sound.samples[i];
            mic[at + i] = static_cast<std::int16_t>(std::clamp(sum, -32768, 32767));
        }
    }
    if (platform::testing::writeWav16(path, mic, kMicRate) != 0)
        return "cannot write the microphone file " + path;
    return {};
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const std::string error = parse(std::vector<std::string>(argv + 1, argv + argc), options);
        !error.empty())
        return fail(error);

    platform::testing::ScratchFolder scratch;
    platform::ManualClockScope clockScope;
    platform::testing::TemporaryHome home;
    AnimRecording::installAsSceneRecorder();
    const std::string micPath = scratch.file("mic.wav");
    if (const std::string error = mixTracks(options, micPath); !error.empty())
        return fail(error);

    const std::string animations = scratch.file("animations");
    SoundAnimation::setAnimationsBasePathOverride(animations);
    const std::string frames = animations + "/" + SoundAnimation::getAnimationsFolder();
    if (!platform::testing::writeNumberedFrames(frames + "listen", 6) ||
        !platform::testing::writeNumberedFrames(frames + "talk", 16))
        return fail("cannot write the animation frames");

    auto& defaults = platform::UserDefaults::standard();
    defaults.setBool(VessioViewController::kRecPermPromptKey, true);
    defaults.setBool(VessioViewController::kDidAskForChildModeKey, true);
    defaults.setBool(kSettingLongerListen, options.longerSilence);
    // The user's toys are known: the scene listens from its start instead of first recording the
    // toys' answers.
    defaults.setBool(kSettingGlendorToys, true);

    platform::VirtualAudioDevice::Options audio;
    audio.micPath = micPath;
    audio.speakerPath = options.speaker;
    std::shared_ptr<platform::VirtualAudioDevice> device;
    if (const auto status = platform::VirtualAudioDevice::open(audio, device); status != 0)
        return fail("cannot open the audio device (status " + platform::formatAudioStatus(status) + ")");
    platform::AudioSystem::setDevice(device);

    Logs logs;
    logs.start = platform::Clock::shared().monotonic();
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto running =
        center.addObserver("playbackQueueStarted", nullptr,
                           [&](const platform::Notification&) { logs.queue.add("running", logs.now()); });
    const auto stopped =
        center.addObserver("playbackQueueStopped", nullptr,
                           [&](const platform::Notification&) { logs.queue.add("stopped", logs.now()); });

    auto window = platform::Window::create();
    window->makeKeyAndVisible();
    auto scene = VessioViewController::create<SimScene>();
    scene->logs = &logs;
    scene->device = device;
    scene->failOutputStart = options.failOutputStart;
    scene->voiceMode = options.mode;
    scene->setAppRecordSampleRate();
    window->setRootViewController(scene);

    auto& loop = platform::RunLoop::main();
    auto stallTarget = std::make_shared<platform::Object>();
    if (options.stallAt >= 0) {
        // A busy main loop: the clock moves on (the audio device's buffers keep their times) while
        // nothing of the main loop runs.
        auto& clock = static_cast<platform::ManualClock&>(platform::Clock::shared());
        loop.performAfterDelay(stallTarget, options.stallAt,
                               [&clock, d = options.stallFor] { clock.advance(d); });
    }
    if (options.recordStart >= 0) {
        loop.performAfterDelay(stallTarget, options.recordStart, [&] { scene->startAnimationRecording(); });
        loop.performAfterDelay(stallTarget, options.recordStop, [&] { scene->stopAnimationRecording(); });
    }
    std::shared_ptr<QZSharingPlaybackViewController> playback;
    if (options.replayAt >= 0) {
        loop.performAfterDelay(stallTarget, options.replayAt, [&] {
            // As the kitten does before it opens sharing.
            scene->pauseAnimations();
            playback = QZSharingPlaybackViewController::create();
            playback->animationView()->setContentMode(scene->getAnimatedViewContentMode());
            playback->setRecordingAnimation(scene->recAnimation());
            playback->setAudioController(scene->audioController());
            scene->presentViewController(playback, false);
        });
    }
    loop.runFor(options.seconds);
    const bool replayEnded = playback && !playback->isPlaying() && !scene->presentedViewController();

    center.removeObserver(running);
    center.removeObserver(stopped);
    scene->pauseAnimations();
    loop.runUntilIdle();
    const auto closed = device->close();
    platform::AudioSystem::setDevice(nullptr);

    if (!logs.frames.write(options.frames, "time,path") || !logs.rec.write(options.rec, "time,path") ||
        !logs.queue.write(options.queueLog, "event,time"))
        return fail("cannot write a log file");
    if (closed != 0)
        return fail("cannot write " + options.speaker);
    if (options.recordStart >= 0) {
        const auto recording = AnimRecording::sharedRecording();
        const auto frames = recording->imagePaths();
        if (!options.outputFrames.empty()) {
            std::string text;
            for (std::size_t i = 0; i < frames.size(); ++i) {
                text += std::to_string(i) + "," + frames[i].baseImagePath().value_or("");
                for (const auto& overlay : frames[i].layeredImages()) {
                    char line[96];
                    std::snprintf(line, sizeof line, ":%g:%g:%g", overlay.position.x, overlay.position.y,
                                  overlay.opacity);
                    text += "," + std::to_string(overlay.layer) + ":" + overlay.path.value_or("null") + line;
                }
                text += "\n";
            }
            if (!platform::FileSystem::writeTextAtomically(options.outputFrames, text))
                return fail("cannot write " + options.outputFrames);
        }
        std::printf("output frames %zu samples %d\n", frames.size(), recording->audioFrameCount());
    }
    if (replayEnded)
        std::printf("replay frames %d\n", scene->recAnimation()->totalFramesPlayed());
    else if (options.replayAt >= 0)
        std::printf("replay not ended\n");
    return 0;
}
