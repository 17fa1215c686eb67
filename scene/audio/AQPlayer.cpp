#include "scene/audio/AQPlayer.h"

#include "scene/audio/AQPlayerSource.h"
#include "scene/audio/AQRecorder.h"
#include "scene/audio/AudioEngineSettings.h"
#include "scene/audio/CAXException.h"
#include "scene/SceneGlobals.h"
#include "scene/voice/SceneRecorder.h"
#include "scene/detail/AudioEngineState.h"

#include "platform/audio/AudioFile.h"
#include "platform/audio/AudioQueue.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>

using platform::AudioQueue;
using platform::AudioQueueBuffer;
using platform::AudioStreamFormat;
using platform::OSStatus;

namespace {

constexpr int kOutputRate = 44100;
constexpr std::size_t kFileSourceCapacity = 10;

// The scene's loop sounds. Those without a release fade play out through their loop end.
struct LoopSound {
    std::string_view name;
    int loopStart;
    int loopEnd;
    bool releaseFade;
};
constexpr LoopSound kLoopSounds[] = {
    {"horn.wav", 38906, 64193, true},
    {"quillo_squirt_loop.wav", 28665, 42895, false},
    {"tuftin_fire.wav", 44100, 46305, false},
    {"toothbrush_loop3.wav", 0, 8820, false},
    {"blowdry_sync_1.wav", 22050, 35278, false},
};

LivePlayers& livePlayers() {
    return SceneGlobals::shared().audioEngine().livePlayers;
}

// The main file is read as 16-bit mono packets straight into the output buffer.
bool isPlayableFile(const AudioStreamFormat& f) {
    return f.isLinearPcm() && !f.isFloat() && f.bitsPerChannel == 16 && f.channelsPerFrame == 1 &&
           f.bytesPerPacket == 2;
}

} // namespace

AQPlayer::AQPlayer(std::weak_ptr<AQRecorder> recorder)
    : liveId_(livePlayers().enter(this)), echoLength_(std::max(RecordSampleRate(), kEchoDelay)),
      echoMemory_(std::size_t(echoLength_), 0), recorder_(std::move(recorder)),
      playbackFormat_(SetupPlaybackFormat()), format_(playbackFormat_),
      bufferBytes_(BufferBytesForUpsampleFactor(UpsampleFactor())) {
    fileSources_.reserve(kFileSourceCapacity);
}

AQPlayer::~AQPlayer() {
    livePlayers().leave(liveId_);
    TearDownQueue(true);
}

AudioStreamFormat AQPlayer::SetupPlaybackFormat() {
    return AudioStreamFormat::linearPcmInt(kOutputRate, 1, 16);
}

std::uint16_t AQPlayer::BufferBytesForUpsampleFactor(int factor) {
    if (factor == 3)
        return 6144;
    return factor % 2 != 0 ? 2048 : 4096;
}

void AQPlayer::SetDataFormat(const AudioStreamFormat& format) {
    playbackFormat_ = format;
    format_ = format;
}

void AQPlayer::BuildOutputQueue() {
    loopStart_ = 0;
    loopEnd_ = 0;
    loopOn_ = false;
    fadeRemaining_ = 0;
    fadeLength_ = 0;
    isRunning_ = 0;
    std::fill(echoMemory_.begin(), echoMemory_.end(), std::int16_t(0));
    TearDownQueue(false);
    try {
        CAXException::ThrowIfError(
            AudioQueue::newOutput(
                format_,
                [this](AudioQueue& queue, AudioQueueBuffer* buffer) { OutputCallback(queue, buffer); },
                queue_),
            "AudioQueueNew failed");
        samplesPerBuffer_ = bufferBytes_ / 2u;
        CAXException::ThrowIfError(
            queue_->addPropertyListener(
                platform::kAudioQueuePropertyIsRunning,
                [this](AudioQueue& queue, platform::AudioQueuePropertyId) { IsRunningListener(queue); }),
            "adding property listener");
        const bool variablePackets = format_.bytesPerPacket == 0 || format_.framesPerPacket == 0;
        for (AudioQueueBuffer*& buffer : buffers_) {
            const OSStatus status =
                variablePackets
                    ? queue_->allocateBufferWithPacketDescriptions(bufferBytes_, samplesPerBuffer_, buffer)
                    : queue_->allocateBuffer(bufferBytes_, buffer);
            CAXException::ThrowIfError(status, "AudioQueueAllocateBuffer failed");
        }
        CAXException::ThrowIfError(queue_->setParameter(platform::kAudioQueueParamVolume, 1.0f),
                                   "set queue volume");
    } catch (const CAXException&) {
        // No half-built queue stays behind: the player is idle.
        queue_.reset();
        buffers_.fill(nullptr);
        throw;
    }
    queueReady_ = true;
}

void AQPlayer::DropMainSources() {
    TearDownQueue(true); // first: the queue's callback reads the main sources
    voice_.reset();
    recording_.reset();
}

void AQPlayer::SetupForProcessedVoice(const std::shared_ptr<SoundProcessing>& processor) {
    DropMainSources();
    voice_ = processor;
    // A sound file opened before left its own format behind: the voice plays at the playback format.
    format_ = playbackFormat_;
    BuildOutputQueue();
}

void AQPlayer::SetupForRecordingAudio(const std::shared_ptr<SceneRecorder>& recording) {
    DropMainSources();
    recording_ = recording;
    format_ = playbackFormat_;
    BuildOutputQueue();
}

void AQPlayer::OpenSoundFile(const std::string& path) {
    DropMainSources();
    if (path.empty()) {
        std::fprintf(stderr, "can't parse file path\n");
        return;
    }
    try {
        std::unique_ptr<platform::AudioFile> file;
        CAXException::ThrowIfError(platform::AudioFile::openURL(path, file), "can't open file");
        AudioStreamFormat fileFormat;
        CAXException::ThrowIfError(file->dataFormat(fileFormat), "couldn't get file's data format");
        if (!isPlayableFile(fileFormat))
            throw CAXException("couldn't get file's data format",
                               platform::kAudioFormatUnsupportedDataFormatError);
        soundFile_ = std::move(file);
        soundFilePath_ = path;
        // Each packet is played upsample-factor times, so the queue runs that much faster than the
        // file: a 22,050 Hz file plays at its own speed on a 44,100 Hz queue.
        format_ = fileFormat;
        format_.sampleRate = fileFormat.sampleRate * std::max(UpsampleFactor(), 1);
        BuildOutputQueue();
        const std::string name = std::filesystem::path(path).filename().string();
        for (const LoopSound& sound : kLoopSounds) {
            if (sound.name != name)
                continue;
            loopStart_ = sound.loopStart;
            loopEnd_ = sound.loopEnd;
            // A remaining fade of 1 keeps the release fade from arming.
            fadeRemaining_ = sound.releaseFade ? 0 : 1;
            loopOn_ = true;
        }
    } catch (const CAXException& e) {
        e.Print();
    }
}

OSStatus AQPlayer::StartQueue(bool resume) {
    if (!queue_)
        return platform::kAudioParamError;
    if (auto recorder = recorder_.lock())
        recorder->SuspendListening();
    done_ = false;
    if (!resume)
        position_ = 0;
    SceneRecorder::shared()->clearAudioBufferFromRecordingTime(false);

    // A queue that was started (paused) still holds its buffers: it only resumes.
    const bool alreadyStarted = resume && IsActive();
    int primed = 0;
    if (!alreadyStarted) {
        for (AudioQueueBuffer* buffer : buffers_)
            primed += FillBuffer(*queue_, buffer) ? 1 : 0;
        if (primed == 0) {
            // Nothing to play: a queue started empty would wait forever for buffers.
            EndFailedStart();
            ReportStopped();
            return platform::kAudioNoError;
        }
    }
    const bool ranOut = done_;
    starting_ = true;
    const OSStatus status = queue_->start();
    if (status != platform::kAudioNoError) {
        EndFailedStart();
        if (auto recorder = recorder_.lock())
            recorder->ResumeListeningAfterBuffers();
        return status;
    }
    // The priming already met the end: the drain it asked for did nothing on a queue that had not
    // started, so it is asked again now.
    if (ranOut)
        queue_->stop(false);
    return status;
}

void AQPlayer::EndFailedStart() {
    starting_ = false;
    done_ = true;
    CloseAllSoundFiles();
}

OSStatus AQPlayer::StopQueue() {
    const OSStatus status = queue_ ? queue_->stop(true) : platform::kAudioParamError;
    if (status != platform::kAudioNoError && status != platform::kAudioParamError)
        std::fprintf(stderr, "ERROR STOPPING QUEUE! %d\n", int(status));
    CloseAllSoundFiles();
    return status;
}

OSStatus AQPlayer::PauseQueue() {
    return queue_ ? queue_->pause() : platform::kAudioParamError;
}

OSStatus AQPlayer::SetVolume(float volume) {
    return queue_ ? queue_->setParameter(platform::kAudioQueueParamVolume, volume)
                  : platform::kAudioParamError;
}

void AQPlayer::TearDownQueue(bool closeFile) {
    // A queue torn down before its running report (still starting) suspended listening too.
    const bool wasActive = IsActive();
    if (queue_) {
        queue_->dispose(); // waits for a callback in progress: no lock of ours is held here
        queue_.reset();
    }
    buffers_.fill(nullptr);
    if (closeFile) {
        if (soundFile_)
            soundFile_->close();
        soundFile_.reset();
        soundFilePath_.clear();
    }
    CloseAllSoundFiles();
    if (wasActive)
        if (auto recorder = recorder_.lock())
            recorder->ResumeListeningAfterBuffers();
    isRunning_ = 0;
    queueReady_ = false;
    starting_ = false;
}

void AQPlayer::AddSoundFile(const std::shared_ptr<AQPlayerSource>& file) {
    if (!file)
        return;
    {
        std::lock_guard lock(fileSourcesLock_);
        if (!fileSources_.empty()) {
            fileSources_.push_back(file);
            return;
        }
    }
    // Rebuilt without the lock: the teardown waits for a callback that may be waiting for it.
    // Sources are added on the main thread only, so the list stays empty meanwhile.
    DropMainSources();
    format_ = playbackFormat_;
    BuildOutputQueue();
    {
        std::lock_guard lock(fileSourcesLock_);
        fileSources_.push_back(file);
    }
    StartQueue(false);
}

void AQPlayer::RemoveSoundFile(const std::shared_ptr<AQPlayerSource>& file) {
    bool emptied = false;
    {
        std::lock_guard lock(fileSourcesLock_);
        auto found = std::find(fileSources_.begin(), fileSources_.end(), file);
        if (found == fileSources_.end())
            return;
        fileSources_.erase(found);
        emptied = fileSources_.empty();
    }
    if (emptied)
        StopQueue();
}

void AQPlayer::CloseAllSoundFiles() {
    std::lock_guard lock(fileSourcesLock_);
    for (auto& source : fileSources_)
        source->closeFile();
    fileSources_.clear();
}

std::size_t AQPlayer::fileSourceCount() const {
    std::lock_guard lock(fileSourcesLock_);
    return fileSources_.size();
}

void AQPlayer::RestartIfSourcesQueued() {
    {
        std::lock_guard lock(fileSourcesLock_);
        if (fileSources_.empty() || IsActive())
            return;
    }
    StartQueue(false);
}
