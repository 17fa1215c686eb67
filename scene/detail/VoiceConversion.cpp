#include "scene/detail/VoiceConversion.h"

#include "scene/audio/SoundProcessing.h"
#include "scene/detail/VoiceSoundTouch.h"

#include "platform/foundation/threads/RunLoop.h"

#include <algorithm>

#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kConversionBlock = 1024;
// A low priority: nice 0 is the default, 19 the lowest.
constexpr int kBackgroundNice = 10;

} // namespace

bool convertVoice(const std::int16_t* in, int n, int sampleRate, double tempoChange, double pitchSemitones,
                  double rateChange, const std::atomic<bool>& stop, std::vector<std::int16_t>& out) {
    n = std::max(n, 0);
    std::vector<float> input(static_cast<std::size_t>(n));
    SoundProcessing::ShortsToFloats(in, input.data(), n);
    auto st = CreateVoiceSoundTouch(sampleRate, tempoChange, pitchSemitones, rateChange);

    const int capacity = 2 * n;
    std::vector<float> output(static_cast<std::size_t>(capacity));
    int outLength = 0;
    float peak = 0;
    int position = 0;
    for (bool last = false; !last;) {
        if (position < n) {
            const int k = std::min(kConversionBlock, n - position);
            st->putSamples(input.data() + position, unsigned(k));
            position += k;
        } else {
            st->flush();
            last = true;
        }
        // The last block may be partial: waiting for a whole one would drop the end of the
        // output, and all of it for an input shorter than half a block.
        while (outLength < capacity) {
            if (stop)
                return false;
            const int want = std::min(kConversionBlock, capacity - outLength);
            const int got = int(st->receiveSamples(output.data() + outLength, unsigned(want)));
            if (got == 0)
                break;
            SoundProcessing::TrackPeak(output.data() + outLength, got, peak);
            outLength += got;
        }
        if (stop)
            return false;
    }
    out.assign(std::size_t(outLength), 0);
    SoundProcessing::FloatsToShorts(output.data(), out.data(), outLength, peak);
    return true;
}

void lowerBackgroundThreadPriority() {
    if (platform::RunLoop::isMainThread())
        return;
    // On Linux a thread id names one thread to setpriority; failure leaves the default priority.
    ::setpriority(PRIO_PROCESS, id_t(::gettid()), kBackgroundNice);
}
