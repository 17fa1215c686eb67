/*
 * Plays the music box on the manual clock and checks which notes sound and when. The fixture
 * writes a short tone for each note name, and a listener on the sound engine turns plays into a
 * list of note and time. The box plays step 0 at once, then takes one step per sleep interval, 0.5
 * s at first, and its index names the step that comes next. The tests read that list, the index
 * or, in the last one, a recording of the audio device.
 */
#include "../MinigamesHomeTest.h"

#include "minigames/toilet/MusicBox.h"
#include "scene/animation/SoundAnimation.h"

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundEffects.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/media/TestAudioFiles.h"
#include "platform/testing/media/TestSignals.h"

#include <filesystem>

namespace {

class MusicBoxTest : public MinigamesHomeTest {
protected:
    void SetUp() override {
        MinigamesHomeTest::SetUp();
        // Each note a short tone of its own pitch.
        int n = 0;
        for (const char* name : MusicBox::noteNames()) {
            const auto path = SoundAnimation::getSoundPath(name);
            // The folder has to exist before the tone is written, and the tones before a box loads
            // its notes.
            platform::FileSystem::createDirectories(std::filesystem::path(path).parent_path().string());
            ASSERT_EQ(platform::testing::writeWav16(path, platform::testing::tone(300 + 100 * n++, 0.05, 44100, 8000),
                                                    44100),
                      platform::kAudioNoError);
        }
        platform::SoundEffects::setListener([this](const platform::SoundEffects::Play& play) {
            plays.push_back({std::filesystem::path(play.path).stem().string(), play.time});
        });
    }
    // The sound engine is reset while the fixture captured by the listener still exists, and
    // before the base class undoes its own set-up.
    void TearDown() override {
        platform::SoundEffects::resetForTesting();
        platform::AudioSystem::resetForTesting();
        MinigamesHomeTest::TearDown();
    }
    struct Heard {
        std::string note;
        double time;
    };
    std::vector<Heard> plays;
};

TEST_F(MusicBoxTest, TheTunePlaysNotesAndRestsStepByStep) {
    // The first bars as note names, rests as "".
    const std::vector<std::string> firstBars = {"c2", "", "", "", "", "c3", "", "",
                                                "e3g3", "", "", "", "", "c3", "", ""};
    for (std::size_t i = 0; i < firstBars.size(); ++i) {
        const int value = MusicBox::tune()[i];
        EXPECT_EQ(value == MusicBox::kRest ? "" : MusicBox::noteNames()[static_cast<std::size_t>(value)], firstBars[i])
            << i;
    }
    EXPECT_EQ(MusicBox::noteNames()[static_cast<std::size_t>(MusicBox::tune()[127 - 2])], std::string("d4"));

    auto box = MusicBox::create();
    const double start = clock().now();
    box->setPlayMusic(true);
    box->playMusixBox();
    // 7.99 s stops just short of step 16, due at 8.0 s. The notes heard are those of steps 0, 5, 8
    // and 13, at 0, 2.5, 4.0 and 6.5 s.
    runFor(16 * 0.5 - 0.01); // two bars: steps 0..15
    ASSERT_EQ(plays.size(), 4u);
    const char* notes[] = {"c2", "c3", "e3g3", "c3"};
    const double steps[] = {0, 5, 8, 13};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(plays[i].note, notes[i]);
        EXPECT_NEAR(plays[i].time - start, steps[i] * 0.5, 1e-6);
    }
    EXPECT_EQ(box->index(), 16);
    box->setPlayMusic(false);
    runFor(5);
    EXPECT_EQ(plays.size(), 4u); // the tune ends at the next step
}

TEST_F(MusicBoxTest, AFasterTempoCountsTheTimeWaited) {
    auto box = MusicBox::create();
    box->setPlayMusic(true);
    box->playMusixBox(); // step 0, then a rest is due in 0.5 s
    runFor(0.2);
    EXPECT_EQ(box->index(), 1);
    box->setSleepInterval(0.05f); // 0.2 s already waited: the next step comes at once
    runFor(0.001);
    EXPECT_EQ(box->index(), 2);
    runFor(0.05);
    EXPECT_EQ(box->index(), 3);
    box->setSleepInterval(0.5f);
    runFor(0.3);
    EXPECT_EQ(box->index(), 3);
    runFor(0.2);
    EXPECT_EQ(box->index(), 4);
}

TEST_F(MusicBoxTest, StopUnloadsAndTheNextStartBeginsAgain) {
    auto box = MusicBox::create();
    box->setPlayMusic(true);
    box->playMusixBox();
    runFor(3);
    box->stopMusixBox();
    EXPECT_EQ(box->index(), 0);
    EXPECT_TRUE(box->tones().empty());
    // Counted after the stop, so a step still pending on the clock would show up as an extra play.
    const auto heard = plays.size();
    runFor(3);
    EXPECT_EQ(plays.size(), heard);

    // The engine shut down meanwhile (as the screen does on resign): it comes back on use.
    platform::SoundEffects::shared()->shutDown();
    box->playMusixBox();
    EXPECT_EQ(box->tones().size(), 8u);
    // The clock has not moved since the start, so step 0 has to play inside the call itself.
    ASSERT_EQ(plays.size(), heard + 1);
    EXPECT_EQ(plays.back().note, "c2"); // step 0 again
    EXPECT_TRUE(platform::SoundEffects::shared()->isLoaded(box->tones()[1]));
}

TEST_F(MusicBoxTest, NotesReachTheSpeakerFile) {
    platform::testing::ScratchFolder dir;
    platform::VirtualAudioDevice::Options options;
    options.speakerPath = (dir.path() / "speaker.wav").string();
    std::shared_ptr<platform::VirtualAudioDevice> device;
    ASSERT_EQ(platform::VirtualAudioDevice::open(options, device), platform::kAudioNoError);
    // The device is in place before the box is made, so that the notes end up in its file.
    platform::AudioSystem::setDevice(device);

    auto box = MusicBox::create();
    box->setPlayMusic(true);
    box->playMusixBox(); // c2 at 0.0 s, c3 at 2.5 s (step 5)
    runFor(2.6);
    box->stopMusixBox(); // cuts c3 after 0.1 s... it is only 0.05 s long anyway
    runFor(0.5);
    // The recording is read only once the device is closed. Running for 2.6 s and 0.5 s gives
    // about 3.1 s of sound.
    ASSERT_EQ(device->close(), platform::kAudioNoError);
    platform::testing::MonoSound sound;
    ASSERT_EQ(platform::testing::readMono16(options.speakerPath, sound), platform::kAudioNoError);
    const auto& samples = sound.samples;
    ASSERT_GT(samples.size(), 44100u * 3 - 100);
    // Finds the loudest sample between two times in seconds. The tones are written with amplitude
    // 8000, so a note that arrives passes 6000, and a rest stays below 10.
    auto peak = [&](double from, double to) {
        int best = 0;
        for (auto i = static_cast<std::size_t>(from * 44100); i < static_cast<std::size_t>(to * 44100); ++i)
            best = std::max(best, std::abs(int(samples[i])));
        return best;
    };
    EXPECT_GT(peak(0, 0.05), 6000);     // c2
    EXPECT_LT(peak(0.1, 2.45), 10);     // the rests are silent
    EXPECT_GT(peak(2.5, 2.55), 6000);   // c3
    EXPECT_LT(peak(2.6, 3.0), 10);
}

} // namespace
