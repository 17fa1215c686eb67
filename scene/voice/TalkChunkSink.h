#pragma once

// TalkChunkSink: what the voice processor needs of the talk animation that shows the mouth
// levels of a take. The talk animation implements it.
//
// Lock order: the talk animation's lock first, the voice processor's lock second, on every path.
// The recorder calls SoundProcessing::ProcessInputBuffer holding talkLock(), and the processor
// calls setAudioChunks() from inside its own lock; the processor's public calls take talkLock()
// themselves first (it is recursive, so a caller that already holds it is fine).

#include <mutex>

class TalkChunkSink {
public:
    virtual ~TalkChunkSink() = default;

    // The talk animation's own lock (recursive).
    virtual std::recursive_mutex& talkLock() = 0;

    // The mouth levels of a take, one per 0.1 s (0..31,744); `chunks` is valid during the call
    // only. Called with talkLock() held, on the recorder's thread or the caller's.
    virtual void setAudioChunks(const int* chunks, int count, int chunksToRepeatAtEnd) = 0;
};
