#pragma once

// Helpers of the voice processor tests: a talk animation stand-in and the recorder's feeding loop.

#include "scene/audio/SoundProcessing.h"
#include "scene/voice/TalkChunkSink.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class RecordingTalkSink : public TalkChunkSink {
public:
    RecordingTalkSink() { lastChunks.reserve(1024); } // a delivery allocates nothing
    std::recursive_mutex& talkLock() override { return lock_; }
    void setAudioChunks(const int* chunks, int count, int chunksToRepeatAtEnd) override {
        ++deliveries;
        lastCount = count;
        lastRepeat = chunksToRepeatAtEnd;
        lastChunks.assign(chunks, chunks + count);
    }

    int deliveries = 0;
    int lastCount = -1;
    int lastRepeat = -1;
    std::vector<int> lastChunks;

private:
    std::recursive_mutex lock_;
};

constexpr int kRecorderBuffer = 2206;

struct Take {
    bool ended = false;
    std::size_t startSample = 0; // start of the buffer that started the take
    std::size_t endSample = 0;   // end of the buffer that ended it
    std::vector<std::int16_t> samples;
};

// Feeds input in recorder-sized buffers until a take ends, then flushes and reads it back.
inline Take runTake(SoundProcessing& p, const std::vector<std::int16_t>& input, int bufferSize = kRecorderBuffer) {
    Take take;
    bool started = false;
    for (std::size_t off = 0; off < input.size(); off += std::size_t(bufferSize)) {
        const int n = int(std::min<std::size_t>(std::size_t(bufferSize), input.size() - off));
        p.ProcessInputBuffer(input.data() + off, n);
        if (p.talkStarted() && !started) {
            started = true;
            take.startSample = off;
        }
        if (p.takeEnded()) {
            take.ended = true;
            take.endSample = off + std::size_t(n);
            p.FlushInput();
            take.samples.resize(std::size_t(p.capacity()));
            take.samples.resize(std::size_t(p.ReadProcessedSamples(take.samples.data(), p.capacity())));
            return take;
        }
    }
    return take;
}

// A buffer of `n` samples at `base` with `loud` samples at `level` spread through it.
inline std::vector<std::int16_t> bufferWith(int n, std::int16_t base, int loud, std::int16_t level) {
    std::vector<std::int16_t> b(std::size_t(n), base);
    for (int i = 0; i < loud; ++i)
        b[std::size_t(i) * std::size_t(n) / std::size_t(std::max(loud, 1))] = level;
    return b;
}
