#pragma once

// AQPlayerSource: what the output player asks of the sources it mixes into every buffer. The
// player keeps a list of them, mixes each into the buffer it fills, drops those that are done once
// a buffer comes out empty, and closes them all when it stops.
//
// Threads: readSamples() runs on the player's queue thread under the player's source lock;
// closeFile() comes from that thread or the main thread under the same lock; isDone() may be read
// from any thread.

#include "platform/core/Object.h"

#include <atomic>
#include <cstdint>

class AQPlayerSource : public platform::Object {
public:
    // Mixes the source's next samples into `buffer` (`packetsToRead` output samples at 44,100 Hz)
    // and answers the output samples it mixed; 0 once the source is done.
    virtual int readSamples(std::int16_t* buffer, int packetsToRead) = 0;

    // Ends the source: what it holds open is closed and it reports done.
    virtual void closeFile() = 0;

    bool isDone() const { return mIsDone_; }

protected:
    void setDone(bool done) { mIsDone_ = done; }

private:
    std::atomic<bool> mIsDone_{false};
};
