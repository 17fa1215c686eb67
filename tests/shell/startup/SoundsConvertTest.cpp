// Decoding the bundle's sounds to WAVE: format and length of every output, a run cut short that
// resumes with only complete outputs, and the update's sounds added to an existing folder.

#include "StartupTest.h"

#include "app/convert/QZMirrowUpdateResources.h"
#include "app/convert/QZSoundsConvertOperation.h"

#include "platform/audio/AudioStreamFormat.h"
#include "platform/audio/ExtAudioFile.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/media/TestAudioFiles.h"

#include <filesystem>

using platform::FileSystem;

namespace {

// What a decoded WAVE file reports about itself. The -1 in frames survives when the file can't be
// opened, so a missing output never looks like one with a valid length.
struct WavInfo {
    platform::AudioStreamFormat format;
    std::int64_t frames = -1;
};

// Leaves the defaults in place when the file does not open, so a caller sees frames at -1 and its
// own checks fail with a readable value.
WavInfo wavInfo(const std::string& path) {
    WavInfo info;
    std::unique_ptr<platform::ExtAudioFile> file;
    if (platform::ExtAudioFile::openURL(path, file) != 0)
        return info;
    file->fileDataFormat(info.format);
    file->fileLengthFrames(info.frames);
    return info;
}

// Gives the expected length by reading the source sound through the test reader. A failed read
// counts as 0 frames, which matches neither a real output nor the -1 of a missing one.
std::size_t decodedFrames(const std::string& path) {
    platform::testing::MonoSound sound;
    return platform::testing::readMono16(path, sound) == 0 ? sound.samples.size() : 0;
}

// Drops the four characters of ".m4a", so "slap2.m4a" gives "slap2"; entries with other endings
// are left out.
std::vector<std::string> m4aNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& name : FileSystem::contentsOfDirectory(folder))
        if (name.ends_with(".m4a"))
            names.push_back(name.substr(0, name.size() - 4));
    return names;
}

} // namespace

class SoundsConvertTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        useDevice(Kind::RetinaPhone);
    }

    // Without a name this is the output folder itself, otherwise a file in it.
    static std::string sounds(const std::string& name = {}) {
        return name.empty() ? documents("SoundsTuftin") : documents("SoundsTuftin/" + name);
    }

    // A bundle of its own holding copies of some of the generated sounds.
    std::string fixtureBundle(const std::vector<std::string>& names) {
        const std::string folder = scratch_.file("bundle/SoundsM4A");
        std::filesystem::create_directories(folder);
        for (const auto& name : names)
            std::filesystem::copy_file(std::string(TUFTIN_BUNDLE_DIR) + "/SoundsM4A/" + name + ".m4a",
                                       folder + "/" + name + ".m4a");
        // Replaces the bundle that SetUp chose, so call this before running an operation. TearDown
        // resets the main bundle.
        platform::Bundle::setMainPath(scratch_.file("bundle"));
        return folder;
    }

    platform::testing::ScratchFolder scratch_;
};

TEST_F(SoundsConvertTest, EverySoundBecomesA16BitMonoWaveOfItsOwnLength) {
    auto task = std::make_shared<QZSoundsConvertOperation>("sounds", 0.3f);
    ASSERT_TRUE(task->executeTask());

    const std::string bundleSounds = std::string(TUFTIN_BUNDLE_DIR) + "/SoundsM4A";
    const auto names = m4aNames(bundleSounds);
    // An empty listing would let the loop below pass without checking a single sound.
    ASSERT_GE(names.size(), 10u);
    std::vector<std::string> expectedFiles;
    for (const auto& name : names)
        expectedFiles.push_back(name + ".wav");
    // The comparison is between ordered lists, so the expected names are sorted with their ".wav"
    // ending already in place.
    std::sort(expectedFiles.begin(), expectedFiles.end());
    EXPECT_EQ(FileSystem::contentsOfDirectory(sounds()), expectedFiles);

    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const WavInfo info = wavInfo(sounds(name + ".wav"));
        EXPECT_EQ(info.format.formatId, platform::kAudioFormatLinearPcm);
        EXPECT_EQ(info.format.sampleRate, 22050);
        EXPECT_EQ(info.format.channelsPerFrame, 1u);
        EXPECT_EQ(info.format.bitsPerChannel, 16u);
        EXPECT_GT(info.frames, 0);
        EXPECT_EQ(static_cast<std::size_t>(info.frames), decodedFrames(bundleSounds + "/" + name + ".m4a"));
    }
    // The working folder must be gone after a full run; the outputs then stand only in the
    // documents folder.
    EXPECT_FALSE(FileSystem::exists(temporary("tmpSoundConvert")));
    // The last progress reported is one sound short of the whole: with 10 sounds it is 0.9, not 1.
    EXPECT_FLOAT_EQ(static_cast<float>(task->progress()),
                    static_cast<float>(names.size() - 1) / names.size());
}

TEST_F(SoundsConvertTest, ARunCutShortResumesWithOnlyCompleteOutputs) {
    // The names are in alphabetical order, which leaves one sound before the damaged one and one
    // after it.
    const std::string folder = fixtureBundle({"haha1_sync", "poke6_sync", "slap2"});
    // The middle sound is damaged: the run stops there.
    const std::string good = folder + "/poke6_sync.good";
    std::filesystem::rename(folder + "/poke6_sync.m4a", good);
    ASSERT_TRUE(FileSystem::writeTextAtomically(folder + "/poke6_sync.m4a", "not a sound"));

    EXPECT_FALSE(std::make_shared<QZSoundsConvertOperation>("sounds", 0.3f)->executeTask());
    // The output folder must not appear until every sound is converted, so its presence can't be
    // mistaken for a finished run.
    EXPECT_FALSE(FileSystem::exists(sounds()));
    // Only the sound before the damaged one was finished, and it waits here for the next run;
    // slap2 was not reached.
    EXPECT_EQ(FileSystem::contentsOfDirectory(temporary("tmpSoundConvert")),
              std::vector<std::string>{"haha1_sync.wav"});

    // The finished output is kept as it is (marked here by a short stand-in); a file cut off
    // half-way by a killed run is not taken for a finished one.
    ASSERT_EQ(platform::testing::writeWav16(temporary("tmpSoundConvert/haha1_sync.wav"),
                                            std::vector<std::int16_t>(10, 7), 22050),
              0);
    FileSystem::createDirectories(temporary("tmpSoundConvert-partial"));
    ASSERT_TRUE(FileSystem::writeTextAtomically(temporary("tmpSoundConvert-partial/poke6_sync.wav"), "RIFF"));
    std::filesystem::remove(folder + "/poke6_sync.m4a");
    std::filesystem::rename(good, folder + "/poke6_sync.m4a");

    ASSERT_TRUE(std::make_shared<QZSoundsConvertOperation>("sounds", 0.3f)->executeTask());
    // Ten frames show that the finished file was moved along unchanged; a new decoding would have
    // brought back the sound's own length.
    EXPECT_EQ(wavInfo(sounds("haha1_sync.wav")).frames, 10);
    for (const char* name : {"poke6_sync", "slap2"}) {
        SCOPED_TRACE(name);
        // The full length shows that poke6_sync was decoded afresh instead of the four-byte
        // leftover being used. A file that did not open would give -1, which the cast turns into a
        // huge number, so it fails too.
        EXPECT_EQ(static_cast<std::size_t>(wavInfo(sounds(std::string(name) + ".wav")).frames),
                  decodedFrames(folder + "/" + name + ".m4a"));
    }
    EXPECT_EQ(FileSystem::contentsOfDirectory(sounds()).size(), 3u);
}

TEST_F(SoundsConvertTest, TheUpdateOnlyAddsItsSounds) {
    // Both files hold plain text instead of sound, so any rewriting of them by the update would
    // show in their contents.
    FileSystem::createDirectories(sounds());
    ASSERT_TRUE(FileSystem::writeTextAtomically(sounds("haha1_sync.wav"), "kept"));
    ASSERT_TRUE(FileSystem::writeTextAtomically(sounds("lol.wav"), "kept too"));
    // An existing folder with other sounds in it does not count as upgraded; the answer changes
    // only after the task below has run.
    EXPECT_FALSE(QZMirrowUpdateResources::areResourcesUpgraded());

    ASSERT_TRUE(std::make_shared<QZMirrowUpdateResources>("upgrade", 0.5f)->executeTask());

    // The bundle has a haha1_sync sound as well, yet just one file is added and the two already
    // there stay.
    EXPECT_EQ(FileSystem::contentsOfDirectory(sounds()),
              (std::vector<std::string>{"haha1_sync.wav", "lol.wav", "puzzle_finished_short.wav"}));
    EXPECT_EQ(FileSystem::readText(sounds("haha1_sync.wav")), "kept");
    EXPECT_EQ(FileSystem::readText(sounds("lol.wav")), "kept too");
    const WavInfo info = wavInfo(sounds("puzzle_finished_short.wav"));
    EXPECT_EQ(info.format.sampleRate, 22050);
    EXPECT_EQ(info.format.channelsPerFrame, 1u);
    EXPECT_EQ(info.format.bitsPerChannel, 16u);
    EXPECT_TRUE(QZMirrowUpdateResources::areResourcesUpgraded());
}

TEST_F(SoundsConvertTest, AnOutputTakesItsNameOnlyOnceItIsWhole) {
    fixtureBundle({"slap2"});
    // The decoded file cannot reach its place: it must not stand there half-made either.
    platform::FileSystem::Faults faults;
    // The fault covers the folder for finished outputs. Decoding goes through the separate partial
    // folder first, so what fails here is the step that puts the file in place.
    faults.failUnder = {temporary("tmpSoundConvert")};
    platform::FileSystem::setFaults(faults);
    EXPECT_FALSE(std::make_shared<QZSoundsConvertOperation>("sounds", 0.3f)->executeTask());
    EXPECT_FALSE(FileSystem::exists(temporary("tmpSoundConvert/slap2.wav")));
    // The partial output must be cleared away as well, not left behind for the next run.
    EXPECT_TRUE(FileSystem::contentsOfDirectory(temporary("tmpSoundConvert-partial")).empty());

    // The faults are set process-wide, so they have to be lifted before the second run. The checks
    // above use EXPECT, so a failure in them still reaches this line.
    platform::FileSystem::resetFaults();
    EXPECT_TRUE(std::make_shared<QZSoundsConvertOperation>("sounds", 0.3f)->executeTask());
    EXPECT_GT(wavInfo(sounds("slap2.wav")).frames, 0);
}
