// The repeated voice copied into a recording's soundtrack when a recording ends before the
// player has played it.

#include "sharing/AnimRecording.h"

#include "scene/AudioEngineSettings.h"
#include "scene/SoundProcessing.h"

#include <algorithm>
#include <vector>

int AnimRecording::addAudioFromSoundProcessingBufferToSoundStartMark(const SoundProcessing& processor) {
    // Read before taking the recorder's lock: nothing is called out while it is held.
    std::vector<std::int16_t> voice(std::size_t(std::max(processor.takeLength(), 0)));
    const int read =
        voice.empty() ? 0 : processor.ReadProcessedSamplesFrom(voice.data(), 0, int(voice.size()));
    const int factor = std::max(UpsampleFactor(), 1);

    std::lock_guard lock(lock_);
    if (!hasListeningStartAudioFrame_ || read <= 0)
        return 0;
    const int start = std::clamp(listeningStartAudioFrame_, 0, int(audioBuffer_.size()));
    const int room = int(audioBuffer_.size()) - start;
    const int written = std::min(room, read * factor);
    for (int i = 0; i < written; ++i)
        audioBuffer_[std::size_t(start + i)] = voice[std::size_t(i / factor)];
    currentAudioFrame_ = std::max(currentAudioFrame_, start + written);
    return written;
}
