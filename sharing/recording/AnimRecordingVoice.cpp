// The repeated voice copied into a recording's soundtrack when a recording ends before the
// player has played it.

#include "sharing/recording/AnimRecording.h"

#include "scene/audio/AudioEngineSettings.h"
#include "scene/audio/SoundProcessing.h"

#include <algorithm>
#include <vector>

int AnimRecording::addAudioFromSoundProcessingBufferToSoundStartMark(const SoundProcessing& processor) {
    int mark = 0;
    {
        std::lock_guard lock(lock_);
        mark = startListeningAudioFrame_;
    }
    if (mark < 0)
        return 0;
    const int factor = std::max(UpsampleFactor(), 1);
    // A mark at or past the end of the buffer leaves no room: nothing is written.
    const int room = audioFrameCapacity() - mark;
    if (room <= 0)
        return 0;
    const int wanted = factor < 2 ? room : room / factor;
    // Read before taking the recorder's lock: nothing is called out while it is held.
    std::vector<std::int16_t> voice(std::size_t(std::max(wanted, 0)));
    const int n = voice.empty() ? 0 : processor.ReadProcessedSamples(voice.data(), wanted);
    if (n <= 0)
        return 0;

    std::lock_guard lock(lock_);
    std::int16_t* at = audioBuffer_.data() + mark;
    if (factor < 2) {
        std::copy_n(voice.begin(), n, at);
        return n;
    }
    for (int k = n - 1; k >= 0; --k)
        std::fill_n(at + std::size_t(factor) * std::size_t(k), factor, voice[std::size_t(k)]);
    return n * factor;
}
