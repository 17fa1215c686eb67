// The recorder's timeline, its output frames and the soundtrack's length.

#include "RecorderFixture.h"

#include "scene/audio/SoundProcessing.h"
#include "sharing/recording/QZVideoConverter.h"

#include "platform/testing/media/TestSignals.h"

#include <cmath>

// Drives the shared recorder through scripted takes on a manual clock and compares the resulting
// frames, timeline entries and sample counts with values worked out by hand. Time moves when a
// test advances it, so the order of pictures, marks, pauses and waits decides every expected
// number. One output frame stands for 0.1 s, or 4410 audio samples. Tests that need several takes
// reset the shared recorder between them, then fetch it again, so nothing carries over.
TEST_F(RecorderTest, OutputFramesAreWholeSecondsAfterTheStop) {
    // The count is more than the stop time rounded up: 0 s still gives 10 frames, and while 4.25 s
    // gives 50, 4.45 s already gives 60.
    struct Case {
        double stopAt;
        int frames;
    } cases[] = {{0, 10}, {0.93, 20}, {4.05, 50}, {4.25, 50}, {4.45, 60}, {4.95, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopAt);
        AnimRecording::resetForTesting();
        auto r = recorder();
        r->startRecording();
        r->addImage("a.png");
        runFor(c.stopAt);
        r->stopRecording();
        EXPECT_EQ(r->imagePaths().size(), std::size_t(c.frames));
        EXPECT_EQ(r->audioFrameCount(), c.frames * 4410);
        EXPECT_TRUE(r->isAnimationReplay());
        EXPECT_FALSE(r->isVideoProcessed());
    }
}

TEST_F(RecorderTest, WithoutABaseFrameEveryFrameShowsTheRestingImage) {
    auto r = recorder();
    r->startRecording();
    runFor(1.23);
    // An overlay on layer 3 is no base picture, so the resting image set by the fixture must still
    // fill all 20 frames.
    r->addImage("hat.png", 3, {1, 2}, 1.0);
    r->stopRecording();
    EXPECT_EQ(baseImages(*r), std::vector<std::string>(20, "rest.png"));
}

TEST_F(RecorderTest, BaseFramesFollowTheirTimesAndTheFirstOneOpens) {
    auto r = recorder();
    r->startRecording();
    runFor(0.55);
    r->addImage("a.png");
    runFor(0.5);
    r->addImage(std::nullopt); // a missing base picture is ignored
    runFor(0.2);
    r->addImage("b.png");
    runFor(0.3); // stop at 1.55: 30 frames
    r->stopRecording();
    // Frame i shows what is due before its end. The entry at 1.25 s falls in frame 12, which spans
    // 1.2 to 1.3 s, so frames 0 to 11 show a.png, even those before its own time of 0.55 s.
    std::vector<std::string> expected(12, "a.png");
    expected.resize(30, "b.png");
    EXPECT_EQ(baseImages(*r), expected);
}

TEST_F(RecorderTest, OverlaysInNumericLayerOrderAndHiddenByANullEntry) {
    auto r = recorder();
    r->startRecording();
    runFor(0.15);
    r->addImage("base.png");
    r->addImage("far.png", 1000, {5, 6}, 0.5);
    r->addImage("hat.png", 2, {10, 20}, 1.0);
    r->addImage("scarf.png", 10, {1, 2}, 1.0);
    runFor(0.6); // 0.75
    r->addImage(std::nullopt, 2, {0, 0}, 1.0);
    r->stopRecording();
    // Sorted as text, "10" and "1000" would come before "2" and the overlays would stack in the
    // wrong order.
    EXPECT_EQ(r->getLayersKeys(), (std::vector<std::string>{"0", "2", "10", "1000"}));

    const auto frames = r->imagePaths();
    ASSERT_EQ(frames.size(), 20u);
    EXPECT_TRUE(frames[0].layeredImages().empty()) << "no overlay is due before 0.1 s";
    const auto& shown = frames[6].layeredImages();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].path, "hat.png");
    EXPECT_EQ(shown[1].path, "scarf.png");
    // The entry's own time is put into the expected value so that this comparison covers the other
    // fields; the time is checked next, with a tolerance.
    EXPECT_EQ(shown[2], (AnimRecordingImage{"far.png", shown[2].time, 1000, {5, 6}, 0.5}));
    EXPECT_NEAR(shown[2].time, 0.15, 1e-9);
    // The null entry at 0.75 s takes effect in frame 7. It stays in the list as a placeholder, so
    // there are still three entries and the frame still counts as layered.
    const auto& hidden = frames[7].layeredImages();
    ASSERT_EQ(hidden.size(), 3u);
    EXPECT_TRUE(hidden[0].isNullImage());
    EXPECT_TRUE(frames[7].hasLayers());
    // Frame 19 lies well past the stop at 0.75 s; the last base picture is held to the end.
    EXPECT_EQ(frames[19].baseImagePath(), "base.png");
}

TEST_F(RecorderTest, ListeningAndPausesAreCutOutOfTheTimeline) {
    auto r = recorder();
    r->startRecording();
    runFor(1.05);
    r->markListeningStart();
    EXPECT_NEAR(r->listeningStartAudioFrame(), 1.05 * 44100, 1);
    runFor(2.0);
    r->markListeningStop();
    // The clock stands at 3.05 s, and the 2 s of listening are taken off.
    EXPECT_NEAR(r->recordingTime(), 1.05, 1e-9);
    runFor(0.2);
    r->addImage("b.png");
    EXPECT_NEAR(r->timeline(0).back().time, 1.25, 1e-9);

    // A pause: frames while paused are ignored, its time is cut out too.
    r->setRecordingPaused(true);
    runFor(3.0);
    r->addImage("paused.png");
    r->setRecordingPaused(false);
    EXPECT_NEAR(r->recordingTime(), 1.25, 1e-9);
    // The one entry is b.png; paused.png was dropped.
    EXPECT_EQ(r->timeline(0).size(), 1u);

    // The next listening mark lies on the timeline too.
    runFor(0.5);
    r->markListeningStart();
    // 1.25 s before the pause plus 0.5 s after it, or sample 77175.
    EXPECT_NEAR(r->listeningStartAudioFrame(), 1.75 * 44100, 1);
    r->markListeningCancelled();
    r->seekRecordingOneFrameForward();
    // Cancelling at once cuts nothing, and the seek adds one frame of 0.1 s to 1.75 s.
    EXPECT_NEAR(r->recordingTime(), 1.85, 1e-9);
}

TEST_F(RecorderTest, TheSoundStartMarkFollowsTheTimelineNotTheWriteIndex) {
    auto r = recorder();
    r->startRecording();
    const std::vector<std::int16_t> played(441, 5);
    r->addAudio(played.data(), int(played.size()));
    runFor(3.0); // silence: the player hands nothing over
    r->markListeningStart();
    // The mark is at sample 132300 although just 441 samples were written. Taking it from the
    // write index would place the voice almost 3 s too early.
    EXPECT_EQ(r->listeningStartAudioFrame(), 3 * 44100);
    EXPECT_EQ(r->audioFrameCount(), 441);
}

TEST_F(RecorderTest, APausedStartOpensAListeningInterval) {
    auto r = recorder();
    r->addImage("before.png");
    r->setRecordingPaused(true);
    r->startRecording();
    EXPECT_TRUE(r->isListeningMarked());
    EXPECT_EQ(r->lastImageBeforeRecording(), std::nullopt) << "used once, then cleared";
    runFor(2.0);
    r->setRecordingPaused(false);
    runFor(0.55);
    r->addImage("after.png");
    // The 2 s spent paused after the start are not on the timeline, so 2.55 s on the clock become
    // 0.55 s.
    EXPECT_NEAR(r->timeline(0).back().time, 0.55, 1e-9);
}

TEST_F(RecorderTest, ARecordingHeldPastItsLimitStopsAtTheBuffer) {
    auto r = recorder();
    const int max = int(r->maxRecordingTime());
    r->startRecording();
    r->addImage("a.png");
    runFor(max + 12.05);
    r->stopRecording();
    // The buffer holds 11 s more than the limit. With a limit of 45 s the stop comes at 57.05 s,
    // but the frames end at 56 s, which is 560.
    EXPECT_EQ(r->imagePaths().size(), std::size_t((max + 11) * 10));
    EXPECT_EQ(r->audioFrameCount(), r->audioFrameCapacity());
    std::vector<std::int16_t> tail(10);
    EXPECT_EQ(r->readAudioFromBuffer(tail.data(), r->audioFrameCapacity() - 10, 10), 10);
}

TEST_F(RecorderTest, TheVoiceIsInsertedAtTheMarkUpsampledAndWithinTheBuffer) {
    // The processor works at 22050 Hz and the recorder at 44100 Hz, so each sample has to be
    // written twice. The fixture sets the factor back to 1.
    SetUpsampleFactor(2);
    SoundProcessing processor(22050 * 5, SoundProcessing::kBlockSize);
    std::vector<std::int16_t> input(std::size_t(0.3 * 22050), 0);
    const auto voice = platform::testing::harmonicBurst(150, 10, 1.0, 22050, 8000);
    input.insert(input.end(), voice.begin(), voice.end());
    for (std::size_t off = 0; off < input.size(); off += 2206)
        processor.ProcessInputBuffer(input.data() + off, int(std::min<std::size_t>(2206, input.size() - off)));
    processor.FlushInput();
    std::vector<std::int16_t> take(std::size_t(processor.takeLength()));
    const int n = processor.ReadProcessedSamples(take.data(), int(take.size()));
    // An empty take would let the comparisons below pass without checking anything.
    ASSERT_GT(n, 100);

    auto r = recorder();
    r->startRecording();
    EXPECT_EQ(r->addAudioFromSoundProcessingBufferToSoundStartMark(processor), 0) << "no mark";
    runFor(2.0);
    r->markListeningStart();
    const int mark = 2 * 44100;
    EXPECT_EQ(r->addAudioFromSoundProcessingBufferToSoundStartMark(processor), 2 * n);
    EXPECT_EQ(r->audioFrameCount(), 0) << "the write index stays";
    r->stopRecording();
    std::vector<std::int16_t> sound(std::size_t(2 * n));
    ASSERT_EQ(r->readAudioFromBuffer(sound.data(), mark, 2 * n), 2 * n);
    // Samples 0 and 1 both come from take[0], 2 and 3 from take[1].
    for (int i = 0; i < 2 * n; ++i)
        ASSERT_EQ(sound[std::size_t(i)], take[std::size_t(i / 2)]) << i;

    // A mark beyond the buffer: nothing written.
    AnimRecording::resetForTesting();
    auto late = recorder();
    late->startRecording();
    // One second beyond the buffer: with a limit of 45 s the mark is at 57 s and the buffer ends
    // at 56 s.
    runFor(late->maxRecordingTime() + 12);
    late->markListeningStart();
    EXPECT_GT(late->listeningStartAudioFrame(), late->audioFrameCapacity());
    EXPECT_EQ(late->addAudioFromSoundProcessingBufferToSoundStartMark(processor), 0);
}

TEST_F(RecorderTest, PreRecordingSoundLosesWhatIsOlderThanTheStart) {
    auto r = recorder();
    std::vector<std::int16_t> sound(44100);
    for (std::size_t i = 0; i < sound.size(); ++i)
        sound[i] = std::int16_t(i % 1000);
    r->addAudio(sound.data(), int(sound.size()));
    runFor(0.25);
    r->startRecording();
    // 0.25 s is 11025 samples, cut from the front, which leaves 33075. The first one left has the
    // value 25, so it cannot be mistaken for the original first sample, which is 0.
    const int dropped = int(0.25 * 44100);
    EXPECT_EQ(r->audioFrameCount(), 44100 - dropped);
    std::int16_t first = 0;
    r->readAudioFromBuffer(&first, 0, 1);
    EXPECT_EQ(first, sound[std::size_t(dropped)]);
}

TEST_F(RecorderTest, OptionsAreOffByDefaultAndChangeTheTimelineWhenOn) {
    struct Case {
        bool fullPreRecording;
        bool layerTime;
        double startOffset;   // recording time at the start
        std::size_t kept;     // base entries kept from before the start
        // By default 0.5 s before listening and 1 s after it give 1.5. Keeping the full earlier
        // sound adds its 1 s offset, giving 2.5. With the layer option the 2 s of listening count
        // as well, giving 3.5.
        double unlinkedTime;  // time of an unlinked overlay added after listening
    } cases[] = {{false, false, 0, 0, 1.5}, {true, false, 1.0, 1, 2.5}, {false, true, 0, 0, 3.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fullPreRecording << c.layerTime);
        AnimRecording::resetForTesting();
        auto r = recorder();
        EXPECT_FALSE(AnimRecording::sharedRecording()->addFullPreRecordingSound());
        r->setAddFullPreRecordingSound(c.fullPreRecording);
        r->setFfLayersTimeStampsWhenListening(c.layerTime);
        // A first recording leaves a base frame behind.
        r->startRecording();
        r->addImage("old.png");
        r->addImage("star.png", 1000, {0, 0}, 1.0);
        r->stopRecording();
        // old.png survives this call; whether it is kept is decided at the next start.
        r->reInitForNewRecording();
        std::vector<std::int16_t> sound(4410, 1);
        r->addAudio(sound.data(), int(sound.size()));
        runFor(1.0);
        r->startRecording();
        EXPECT_NEAR(r->recordingTime(), c.startOffset, 1e-9);
        EXPECT_EQ(r->timeline(0).size(), c.kept);
        r->addImage("star.png", 1000, {0, 0}, 1.0);
        runFor(0.5);
        r->markListeningStart();
        runFor(2.0);
        r->markListeningStop();
        runFor(1.0);
        r->addImage("star.png", 1000, {0, 0}, 1.0);
        EXPECT_NEAR(r->timeline(1000).back().time, c.unlinkedTime, 1e-9);
    }
}

// Neither the order of the presets nor a near miss in a name may change the result: 1920x1080 wins
// from the middle of the list, while a trailing "x" or space gives no size. Without a size the
// limit drops from 45 s to 30 s, or to 20 s for NivelTuftin. A device without the encoder gets no
// size even when a valid preset is listed.
TEST_F(RecorderTest, CapabilityAndLimitsFollowTheDevice) {
    struct Case {
        bool writer;
        std::vector<std::string> presets;
        const char* applicationId;
        double width, height;
        int max;
    } cases[] = {
        {true, {"AVAssetExportPreset640x480", "AVAssetExportPreset1920x1080", "AVAssetExportPreset1280x720"}, "",
         1920, 1080, 45},
        {true, {"AVAssetExportPreset1920x1080", "AVAssetExportPreset1920x1200"}, "NivelTuftin", 1920, 1080, 45},
        {true, {"AVAssetExportPreset640x480x", "AVAssetExportPresetHighestQuality"}, "", 0, 0, 30},
        {true, {"AVAssetExportPreset1280x720 "}, "NivelTuftin", 0, 0, 20},
        {false, {"AVAssetExportPreset1280x720"}, "NivelTuftin", 0, 0, 20},
        {false, {"AVAssetExportPreset1280x720"}, "MirrowTuftin", 0, 0, 30},
    };
    EXPECT_EQ(AnimRecording::gMaxRecordingSeconds(), 45);
    // Before this test makes a recorder the countdown is 35; making one with the 45 s limit sets
    // it to 36, as checked in the loop.
    EXPECT_EQ(AnimRecording::gRecordingCountDownSeconds(), 35);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.presets.front() + " " + c.applicationId);
        platform::DeviceProfile device;
        device.setOffers(platform::DeviceProfile::kH264Encoding, c.writer);
        device.setExportPresetNames(c.presets);
        platform::DeviceProfile::setCurrent(device);
        const auto size = QZVideoConverter::maximumFrameSize();
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
        // The limits are checked on a recorder made after the device and the application id are
        // set, so the previous case's recorder has to go first.
        AnimRecording::resetForTesting();
        AnimRecording::setApplicationId(c.applicationId);
        auto r = recorder();
        EXPECT_EQ(r->maxRecordingTime(), c.max);
        EXPECT_EQ(AnimRecording::gMaxRecordingSeconds(), c.max);
        EXPECT_EQ(AnimRecording::gRecordingCountDownSeconds(), c.max - 9);
        EXPECT_EQ(r->isFFmpegVideo(), c.max == 45);
        // 56 s of samples for a limit of 45, 41 s for 30 and 31 s for 20.
        EXPECT_EQ(r->audioFrameCapacity(), (c.max + 11) * 44100);
        EXPECT_EQ(r->videoRecordingPath().substr(r->videoRecordingPath().size() - 4), c.max == 45 ? ".mp4" : ".avi");
    }
}
