#include "scene/audio/SoundProcessing.h"

#include "scene/audio/AudioEngineSettings.h"
#include "scene/detail/VoiceSoundTouch.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kLongerSilenceLimit = 30;
constexpr int kSilenceLimit = 5;

int peakOf(const std::int16_t* x, int n) {
    int peak = 0;
    for (int i = 0; i < n; ++i)
        peak = std::max(peak, std::abs(int(x[i])));
    return peak;
}

// Samples louder than the threshold; thresholds stay in 32 bits so a loud floor cannot wrap them.
int countAbove(const std::int16_t* x, int n, int threshold) {
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (std::abs(int(x[i])) > threshold)
            ++count;
    return count;
}

void drain(VoiceSoundTouch& st) {
    while (st.receiveSamples(UINT_MAX) > 0) {
    }
}

} // namespace

// Takes the talk animation's lock, then the processor's: the one order every path keeps.
class SoundProcessing::Locks {
public:
    explicit Locks(const SoundProcessing& p) : talk_(p.talkAnimation()) {
        if (talk_)
            talkLock_ = std::unique_lock(talk_->talkLock());
        ownLock_ = std::unique_lock(p.lock_);
    }
    TalkChunkSink* talk() const { return talk_.get(); }

private:
    std::shared_ptr<TalkChunkSink> talk_;
    std::unique_lock<std::recursive_mutex> talkLock_;
    std::unique_lock<std::recursive_mutex> ownLock_;
};

SoundProcessing::SoundProcessing(int capacity, int blockSize)
    : recordRate_(std::max(RecordSampleRate(), 10)), capacity_(std::max(capacity, 0)),
      blockSize_(std::max(blockSize, 1)), chunkCapacity_(int(std::int64_t(capacity_) * 10 / recordRate_)),
      take_(std::size_t(capacity_)), soundTouch_(CreateVoiceSoundTouch(recordRate_)),
      floatBuffer_(std::size_t(recordRate_)), preRoll_(std::size_t(recordRate_)), chunks_(std::size_t(chunkCapacity_), -1) {
    WarmUp();
    Reset(true);
    SetVoiceMode(0);
}

SoundProcessing::~SoundProcessing() = default;

// SoundTouch grows its inner buffers on first use. Two seconds of the slowest voice put through
// it in one-second pieces without receiving size them for a one-second piece on top of whatever
// it still holds, so processing allocates nothing later.
void SoundProcessing::WarmUp() {
    soundTouch_->setTempoChange(kSlowVoiceTempoChange);
    std::fill(floatBuffer_.begin(), floatBuffer_.end(), 0.0f);
    soundTouch_->putSamples(floatBuffer_.data(), unsigned(recordRate_));
    soundTouch_->putSamples(floatBuffer_.data(), unsigned(recordRate_));
    drain(*soundTouch_);
    soundTouch_->flush();
    drain(*soundTouch_);
    soundTouch_->clear();
    soundTouch_->setTempoChange(0);
}

void SoundProcessing::SetVoiceMode(int mode) {
    Locks locks(*this);
    if (mode == voiceMode_)
        return;
    voiceMode_ = mode;
    soundTouch_->setTempoChange(mode == 1 ? kSlowVoiceTempoChange : 0);
    soundTouch_->setPitchSemiTones(kVoicePitchSemitones);
    soundTouch_->setRateChange(kVoiceRateChange);
}

int SoundProcessing::voiceMode() const {
    std::lock_guard lock(lock_);
    return voiceMode_;
}

void SoundProcessing::SetLongerSilence(bool on) {
    Locks locks(*this);
    silentBufferLimit_ = on ? kLongerSilenceLimit : kSilenceLimit;
}

int SoundProcessing::silentBufferLimit() const {
    std::lock_guard lock(lock_);
    return silentBufferLimit_;
}

double SoundProcessing::effectiveSpeed() const {
    std::lock_guard lock(lock_);
    return soundTouch_->effectiveSpeed();
}

void SoundProcessing::setTalkAnimation(std::weak_ptr<TalkChunkSink> talkAnimation) {
    // The swap waits for a buffer being processed with the old animation (its lock, then ours, as
    // the recorder takes them), so once it returns the old animation gets no more levels.
    Locks locks(*this);
    std::lock_guard lock(talkAnimationMutex_);
    talkAnimation_ = std::move(talkAnimation);
}

std::shared_ptr<TalkChunkSink> SoundProcessing::talkAnimation() const {
    std::lock_guard lock(talkAnimationMutex_);
    return talkAnimation_.lock();
}

void SoundProcessing::Reset(bool withSoundTouch) {
    Locks locks(*this);
    takeLength_ = 0;
    silentSamples_ = 0;
    trailingTrim_ = 0;
    takePeak_ = 0;
    talkStarted_ = false;
    takeEnded_ = false;
    silentBufferCount_ = 0;
    preRollCount_ = 0;
    chunksDone_ = 0;
    noiseFloor_ = 0;
    buffersSeen_ = 0;
    std::fill(chunks_.begin(), chunks_.end(), -1);
    if (withSoundTouch)
        soundTouch_->clear();
    clearRequested_ = false;
}

int SoundProcessing::ProcessInputBuffer(const std::int16_t* samples, int count) {
    Locks locks(*this);
    if (count < 0 || !samples)
        count = 0;
    // Buffers hold at most one second: longer input goes through as consecutive buffers.
    int added = 0;
    int offset = 0;
    do {
        const int n = std::min(count - offset, recordRate_);
        added += ProcessPiece(samples ? samples + offset : nullptr, n, locks.talk());
        offset += n;
    } while (offset < count);
    return added;
}

void SoundProcessing::FlushInput() {
    {
        Locks locks(*this);
        soundTouch_->flush();
    }
    // The lock is let go before collecting: ProcessInputBuffer takes both locks again, in order.
    ProcessInputBuffer(nullptr, 0);
}

int SoundProcessing::ProcessPiece(const std::int16_t* x, int n, TalkChunkSink* talk) {
    if (clearRequested_)
        Reset(true);
    ++buffersSeen_;

    if (!talkStarted_) {
        if (buffersSeen_ == 1) {
            // The first buffer after a reset only feeds the noise floor, however loud.
            UpdateNoiseFloor(x, n);
        } else if (IsTalkStartBuffer(x, n, noiseFloor_)) {
            talkStarted_ = true;
            // The take begins with the buffer heard before the start.
            if (preRollCount_ > 0) {
                ShortsToFloats(preRoll_.data(), floatBuffer_.data(), preRollCount_);
                soundTouch_->putSamples(floatBuffer_.data(), unsigned(preRollCount_));
            }
        } else {
            std::copy(x, x + n, preRoll_.begin());
            preRollCount_ = n;
            UpdateNoiseFloor(x, n);
        }
    } else if (!takeEnded_) {
        if (IsSilentBuffer(x, n, noiseFloor_)) {
            const int before = silentBufferCount_++;
            silentSamples_ += n;
            if (before >= 1)
                PushPeak(peakOf(x, n)); // the mean is left as it is until the next take
            if (silentBufferCount_ >= silentBufferLimit_)
                EndTakeAfterSilence();
        } else {
            silentBufferCount_ = 0;
            silentSamples_ = 0;
        }
    }

    int added = 0;
    if (talkStarted_) {
        // Once the take has no room for a block nothing more is received until the next reset, so
        // nothing more is put either (SoundTouch would only grow its buffers).
        if (n > 0 && takeLength_ + blockSize_ <= capacity_) {
            ShortsToFloats(x, floatBuffer_.data(), n);
            soundTouch_->putSamples(floatBuffer_.data(), unsigned(n));
        }
        for (;;) {
            if (takeLength_ + blockSize_ > capacity_) {
                takeEnded_ = true;
                break;
            }
            const int got = int(soundTouch_->receiveSamples(take_.data() + takeLength_, unsigned(blockSize_)));
            if (got == 0)
                break;
            TrackPeak(take_.data() + takeLength_, got, takePeak_);
            takeLength_ += got;
            added += got;
        }
        UpdateAudioBins(talk);
        if (clearRequested_)
            takeEnded_ = false;
    }
    return added;
}

void SoundProcessing::PushPeak(int peak) {
    std::copy(peaks_.begin() + 1, peaks_.end(), peaks_.begin());
    peaks_.back() = peak;
}

void SoundProcessing::UpdateNoiseFloor(const std::int16_t* x, int n) {
    PushPeak(peakOf(x, n));
    int sum = 0;
    for (int p : peaks_)
        sum += p;
    noiseFloor_ = sum / int(peaks_.size());
}

void SoundProcessing::EndTakeAfterSilence() {
    takeEnded_ = true;
    // Half the trailing silence (90 % with the longer limit) is dropped, measured in processed samples.
    const double k = silentBufferLimit_ == kLongerSilenceLimit ? 0.9 : 0.5;
    const int v = int(silentSamples_ * k);
    const double speed = std::clamp(soundTouch_->effectiveSpeed(), 0.2, 2.0);
    trailingTrim_ = int(v / speed);
    silentSamples_ = trailingTrim_;
}

void SoundProcessing::UpdateAudioBins(TalkChunkSink* talk) {
    if (chunksDone_ >= chunkCapacity_) {
        std::fputs("Warning: Audio Bins full\n", stderr);
        return;
    }
    const int chunkLength = std::max(recordRate_ / 10, 1);
    const int threshold = recordRate_ / 500;
    const int whole = std::min(takeLength_ / chunkLength, chunkCapacity_);
    for (int i = chunksDone_; i < whole; ++i) {
        if (chunks_[std::size_t(i)] != -1)
            continue;
        int histogram[32] = {};
        const float* y = take_.data() + std::size_t(i) * std::size_t(chunkLength);
        for (int j = 0; j < chunkLength; ++j)
            ++histogram[std::min(int(std::fabs(y[j]) * 32.0f), 31)];
        int level = 0;
        for (int b = 31; b >= 0; --b) {
            if (histogram[b] > threshold) {
                level = b;
                break;
            }
        }
        chunks_[std::size_t(i)] = level * 1024;
        chunksDone_ = i + 1;
    }
    if (takeEnded_)
        DeliverAudioChunksLocked(talk);
}

void SoundProcessing::DeliverAudioChunks() {
    Locks locks(*this);
    DeliverAudioChunksLocked(locks.talk());
}

void SoundProcessing::DeliverAudioChunksLocked(TalkChunkSink* talk) {
    int count = chunksDone_;
    // The chunks of the trimmed silence are not shown; a take shorter than that shows none.
    if (trailingTrim_ != 0)
        count -= silentBufferLimit_ == kLongerSilenceLimit ? 23 : 4;
    count = std::max(count, 0);
    if (talk)
        talk->setAudioChunks(chunks_.data(), count, 0);
}

int SoundProcessing::ReadProcessedSamplesFrom(std::int16_t* out, int start, int maxCount) const {
    const int end = std::max(takeLength_ - trailingTrim_, 0);
    if (!out || start < 0 || maxCount <= 0 || start >= end)
        return 0;
    const int count = std::min(end - start, maxCount);
    const float gain = takePeak_ == 0 ? kPlaybackPeak : kPlaybackPeak / takePeak_;
    const float* y = take_.data() + start;
    for (int k = 0; k < count; ++k)
        out[k] = std::int16_t(std::clamp(y[k] * gain, -kPlaybackPeak, kPlaybackPeak));
    return count;
}

void SoundProcessing::ShortsToFloats(const std::int16_t* in, float* out, int n) {
    constexpr float scale = 1.0f / 32768.0f;
    for (int i = 0; i < n; ++i)
        out[i] = float(in[i]) * scale;
}

void SoundProcessing::FloatsToShorts(float* values, std::int16_t* out, int n, float peak) {
    const float gain = peak == 0 ? kPlaybackPeak : kPlaybackPeak / peak;
    for (int i = 0; i < n; ++i) {
        values[i] *= gain;
        out[i] = std::int16_t(std::clamp(values[i], -32768.0f, 32767.0f));
    }
}

void SoundProcessing::TrackPeak(const float* values, int n, float& peak) {
    for (int i = 0; i < n; ++i)
        peak = std::max(peak, std::fabs(values[i]));
}

bool SoundProcessing::IsTalkStartBuffer(const std::int16_t* x, int n, int noiseFloor) {
    const int threshold = std::max(int(noiseFloor * 1.3), noiseFloor + 2000);
    if (countAbove(x, n, threshold) <= 20)
        return false;
    std::int64_t sum = 0;
    for (int i = 0; i < n; ++i)
        sum += std::abs(int(x[i]));
    return sum >= 50 * std::int64_t(n);
}

bool SoundProcessing::IsSilentBuffer(const std::int16_t* x, int n, int noiseFloor) {
    const int threshold = std::max(int(noiseFloor * 1.2), noiseFloor + 1000);
    return countAbove(x, n, threshold) < 20;
}
