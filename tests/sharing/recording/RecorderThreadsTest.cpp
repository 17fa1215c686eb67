// The player's thread appends while the main thread starts, stops and releases the shared
// recorder (run under ThreadSanitizer too).

#include "RecorderFixture.h"

#include <atomic>
#include <thread>

TEST_F(RecorderTest, ThePlayerAppendsWhileTheMainThreadStartsStopsAndReleases) {
    std::atomic<bool> done{false};
    std::atomic<int> appended{0};
    std::thread player([&] {
        std::vector<std::int16_t> buffer(441, 3);
        std::int16_t replay[441];
        while (!done) {
            // As the player does per callback: a recorder it holds stays alive while in use.
            if (auto r = AnimRecording::sharedRecordingIfMade()) {
                appended += r->addAudio(buffer.data(), int(buffer.size()));
                r->readAudioFromBuffer(replay, 0, 441);
                (void)r->isRecording();
                (void)r->isVideoProcessed();
            }
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 30; ++round) {
        auto r = AnimRecording::sharedRecording();
        r->startRecording();
        // Let the player append into this recording.
        const int before = appended;
        for (int spin = 0; spin < 1000000 && appended == before; ++spin)
            std::this_thread::yield();
        r->addImage("a.png");
        clock().advance(0.35);
        r->clearAudioBufferFromRecordingTime(false);
        r->stopRecording();
        EXPECT_EQ(r->imagePaths().size(), 10u);
        r->reInitForNewRecording();
        if (round % 3 == 2)
            AnimRecording::releaseSharedRecording();
    }
    done = true;
    player.join();
    EXPECT_GT(appended.load(), 0);
}
