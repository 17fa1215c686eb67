#include "scene/audio/AQPlayerBuffer.h"

#include "scene/audio/AudioEngineSettings.h"
#include "scene/detail/VoiceConversion.h"

#include "platform/foundation/threads/Executor.h"
#include "platform/foundation/threads/RunLoop.h"

#include <algorithm>

namespace {

struct VoiceSettings {
    float tempoChange; // %
    float pitch;       // semitones
    float rateChange;  // %
};

constexpr VoiceSettings kQuillosVoice{0, 8, 15};
constexpr VoiceSettings kMarbeksVoice{0, 2, -30};
constexpr VoiceSettings kLorrelsVoice{0, -5, 0};

constexpr std::size_t kWavHeaderBytes = 44;

// Writes little-endian values into a buffer sized beforehand.
class LittleEndianWriter {
public:
    explicit LittleEndianWriter(platform::Data& d) : d_(d) {}
    void put16(std::uint16_t v) {
        d_[at_++] = std::uint8_t(v);
        d_[at_++] = std::uint8_t(v >> 8);
    }
    void put32(std::uint32_t v) {
        put16(std::uint16_t(v));
        put16(std::uint16_t(v >> 16));
    }
    void putTag(const char (&tag)[5]) {
        for (int i = 0; i < 4; ++i)
            d_[at_++] = std::uint8_t(tag[i]);
    }

private:
    platform::Data& d_;
    std::size_t at_ = 0;
};

} // namespace

std::shared_ptr<AQPlayerBuffer> AQPlayerBuffer::create(const std::int16_t* audio, int length,
                                                       std::weak_ptr<AQPlayerBufferDelegate> delegate) {
    return std::make_shared<AQPlayerBuffer>(audio, length, std::move(delegate));
}

AQPlayerBuffer::AQPlayerBuffer(const std::int16_t* audio, int length,
                               std::weak_ptr<AQPlayerBufferDelegate> delegate) {
    if (length <= 0 || !audio)
        return;
    audioBuffer_.assign(audio, audio + length);
    delegate_ = std::move(delegate);
}

int AQPlayerBuffer::audioBufferLen() const {
    std::lock_guard lock(bufferLock_);
    return int(audioBuffer_.size());
}

int AQPlayerBuffer::readSamples(std::int16_t* buffer, int packetsToRead) {
    if (isDone() || !buffer || packetsToRead <= 0)
        return 0;
    std::unique_lock lock(bufferLock_);
    // A conversion may have left the buffer shorter than the position: that is its end too.
    const std::int64_t left = std::int64_t(audioBuffer_.size()) - mCurrentPacket_;
    const int count = int(std::min<std::int64_t>(packetsToRead, left));
    if (count <= 0) {
        lock.unlock();
        closeFile();
        return 0;
    }
    mixInto(buffer, audioBuffer_.data() + mCurrentPacket_, count, 1);
    mCurrentPacket_ += count;
    return count;
}

void AQPlayerBuffer::convertAudioToQuillosVoice() {
    startConversion(kQuillosVoice.tempoChange, kQuillosVoice.pitch, kQuillosVoice.rateChange);
}

void AQPlayerBuffer::convertAudioToMarbeksVoice() {
    startConversion(kMarbeksVoice.tempoChange, kMarbeksVoice.pitch, kMarbeksVoice.rateChange);
}

void AQPlayerBuffer::convertAudioToLorrelsVoice() {
    startConversion(kLorrelsVoice.tempoChange, kLorrelsVoice.pitch, kLorrelsVoice.rateChange);
}

void AQPlayerBuffer::convertAudioToCustomVoiceWithTempo(float tempo, float pitch, float rate) {
    customTempo_ = tempo;
    customPitch_ = pitch;
    customRate_ = rate;
    startConversion(tempo, pitch, rate);
}

void AQPlayerBuffer::startConversion(float tempo, float pitch, float rate) {
    bool idle = false;
    if (isProcessed_ || !isProcessing_.compare_exchange_strong(idle, true))
        return;
    // Retained until the conversion has ended, as a thread started on an object retains it.
    auto self = sharedAs<AQPlayerBuffer>();
    platform::Executor::shared().execute(
        [self, tempo, pitch, rate] { self->runConversion(tempo, pitch, rate); });
}

void AQPlayerBuffer::runConversion(float tempo, float pitch, float rate) {
    if (!defaultThreadPriority_)
        lowerBackgroundThreadPriority();
    isProcessed_ = false;
    bool finished = false;
    // A cancel before the start ends the conversion like a cancel during it: not processing,
    // and the delegate is told, so nothing waits for a conversion that never runs.
    if (!stopProcessing_) {
        // Only this conversion writes audioBuffer_, so reading it here needs no lock.
        std::vector<std::int16_t> converted;
        finished = convertVoice(audioBuffer_.data(), int(audioBuffer_.size()), RecordSampleRate(), tempo,
                                pitch, rate, stopProcessing_, converted);
        if (finished) {
            std::lock_guard lock(bufferLock_);
            audioBuffer_.swap(converted);
        }
    }
    isProcessing_ = false;
    isProcessed_ = finished;
    // The buffer is the message's argument and stays alive until it is delivered.
    auto self = sharedAs<AQPlayerBuffer>();
    platform::RunLoop::main().post([self] {
        if (auto delegate = self->delegate())
            delegate->AQPlayerBufferConversionFinished(self);
    });
}

platform::Data AQPlayerBuffer::getWAVDataForBuffer(const std::int16_t* samples, int length) {
    if (!samples)
        length = 0;
    length = std::max(length, 0);
    const std::uint32_t dataBytes = std::uint32_t(length) * 2;
    const std::uint32_t rate = std::uint32_t(RecordSampleRate());
    platform::Data d(kWavHeaderBytes + dataBytes);
    LittleEndianWriter w(d);
    w.putTag("RIFF");
    w.put32(dataBytes + 36);
    w.putTag("WAVE");
    w.putTag("fmt ");
    w.put32(16);
    w.put16(1); // linear PCM
    w.put16(1); // channels
    w.put32(rate);
    w.put32(rate * 2); // bytes per second
    w.put16(2);        // block align
    w.put16(16);       // bits per sample
    w.putTag("data");
    w.put32(dataBytes);
    for (int i = 0; i < length; ++i)
        w.put16(std::uint16_t(samples[i]));
    return d;
}
