// The soundtrack files: the WAVE file read back by independent readers, its AAC copy, and
// failed writes.

#include "RecorderFixture.h"

#include "platform/core/Log.h"
#include "platform/foundation/files/FileSystem.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

// Records one short take, has the recorder write it out, and hands the results to libsndfile, soxi
// and ffprobe, so the recorder is not the sole judge of its own files. The tests share a helper
// that makes the take and one that copies its samples back out of the recorder's buffer for
// comparison. The last test injects write faults and checks the answer, the folder and the log.
// Command output comes back without the exit status, so a tool that cannot run shows up as an
// empty string.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

class RecorderFilesTest : public RecorderTest {
protected:
    // A 4.05 s recording whose player handed over a 440 Hz tone for its first 2 s.
    std::shared_ptr<AnimRecording> recorded() {
        auto r = recorder();
        r->startRecording();
        r->addImage("a.png");
        // The tone fills samples 0 to 88199 of the 220500 in the finished track; no sound is
        // handed over for the rest.
        std::vector<std::int16_t> tone(44100 * 2);
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = std::int16_t(3000 * std::sin(2 * M_PI * 440 * double(i) / 44100));
        r->addAudio(tone.data(), int(tone.size()));
        runFor(4.05);
        r->stopRecording();
        return r;
    }
    static std::vector<std::int16_t> soundtrack(const AnimRecording& r) {
        std::vector<std::int16_t> sound(std::size_t(r.audioFrameCount()));
        // The second resize cuts the buffer to the count really read, so a short read shows up as
        // a difference in length.
        sound.resize(std::size_t(r.readAudioFromBuffer(sound.data(), 0, int(sound.size()))));
        return sound;
    }
};

} // namespace

TEST_F(RecorderFilesTest, TheSoundtrackIsAWaveFileOfWholeFrames) {
    auto r = recorded();
    ASSERT_TRUE(r->writeFilesForVideoEncodingFFMPEG(false, false));
    const std::string folder = AnimRecording::documentsPathAR();
    EXPECT_EQ(platform::FileSystem::contentsOfDirectory(folder), std::vector<std::string>{"AR_Audio.wav"});
    const std::string wave = AnimRecording::documentsPathAR(std::string("AR_Audio.wav"));

    SF_INFO info{};
    SNDFILE* file = sf_open(wave.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // A stop at 4.05 s gives 50 output frames of 4410 samples, 220500 in all. The read buffer is
    // sized from this count.
    ASSERT_EQ(info.frames, 50 * 4410);
    std::vector<std::int16_t> read(std::size_t(info.frames));
    EXPECT_EQ(sf_readf_short(file, read.data(), info.frames), info.frames);
    sf_close(file);
    EXPECT_EQ(read, soundtrack(*r));
    // Two silent tracks would compare equal too; sample 1000 of the tone is about -426.
    EXPECT_NE(read[1000], 0);

    EXPECT_EQ(run("soxi -s '" + wave + "'"), "220500\n");
    EXPECT_EQ(run("soxi -r '" + wave + "'"), "44100\n");

    // The two-channel form: every sample on both sides.
    const std::string stereo = AnimRecording::documentsPathAR(std::string("stereo.wav"));
    r->writeSoundToWAVFile(stereo, platform::AudioStreamFormat::linearPcmInt(44100, 2));
    SF_INFO both{};
    SNDFILE* twice = sf_open(stereo.c_str(), SFM_READ, &both);
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(both.channels, 2);
    std::vector<std::int16_t> pairs(std::size_t(both.frames) * 2);
    EXPECT_EQ(sf_readf_short(twice, pairs.data(), both.frames), both.frames);
    sf_close(twice);
    // The loop below indexes pairs up to 2 * i + 1, so both files must have the same number of
    // frames first.
    ASSERT_EQ(both.frames, info.frames);
    for (std::size_t i = 0; i < read.size(); i += 997) {
        EXPECT_EQ(pairs[2 * i], read[i]);
        EXPECT_EQ(pairs[2 * i + 1], read[i]);
    }
}

TEST_F(RecorderFilesTest, TheAacCopyLastsAsLongAndFramesAreLinked) {
    auto r = recorded();
    r->setImageFinalPaths({"/frames/one.jpg", "/frames/two.jpg"});
    ASSERT_TRUE(r->writeFilesForVideoEncodingFFMPEG(true, true));
    const std::string caf = AnimRecording::documentsPathAR(std::string("AR_Audio.caf"));
    ASSERT_TRUE(platform::FileSystem::exists(caf));
    const std::string duration =
        run("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + caf + "'");
    ASSERT_FALSE(duration.empty()) << "ffprobe must be installed";
    // The copy lasts the 5 s of the output frames, not the 4.05 s until the stop.
    EXPECT_NEAR(std::stod(duration), 5.0, 0.05);
    // Link numbers start at 0, so AR_0001 is the second path. Reading the link does not need its
    // target to exist.
    EXPECT_EQ(std::filesystem::read_symlink(AnimRecording::documentsPathAR(std::string("AR_0001.jpg"))),
              "/frames/two.jpg");
}

TEST_F(RecorderFilesTest, AFailedWriteAnswersNoAndLeavesNoWaveFile) {
    std::vector<std::string> logged;
    const auto sink = platform::Log::addSink(
        [&](platform::LogLevel, const std::string& text) { logged.push_back(text); });
    const std::string folder = AnimRecording::documentsPathAR();
    auto r = recorded();
    // Answers true when the write was refused and false when it went through. The faults are
    // lifted before the folder is examined, so the checks themselves run on a working file system.
    const auto failsCleanly = [&](const platform::FileSystem::Faults& faults) {
        logged.clear();
        platform::FileSystem::setFaults(faults);
        const bool written = r->writeFilesForVideoEncodingFFMPEG(false, false);
        platform::FileSystem::resetFaults();
        if (written)
            return false;
        EXPECT_TRUE(platform::FileSystem::contentsOfDirectory(folder).empty());
        EXPECT_FALSE(logged.empty());
        if (!logged.empty()) {
            EXPECT_NE(logged.back().find(" failed ("), std::string::npos) << logged.back();
            EXPECT_NE(logged.back().find("io!!"), std::string::npos) << logged.back();
        }
        return true;
    };
    // Every write of the stream in turn, up to its close, fails; then one goes through whole.
    int failing = 0;
    for (int k = 1; k < 100; ++k) {
        SCOPED_TRACE(k);
        if (!failsCleanly({k, {}, std::nullopt}))
            break;
        ++failing;
    }
    // Reaching 99 would mean the loop ran out before any write went through whole.
    EXPECT_GE(failing, 3);
    EXPECT_LT(failing, 99);
    // 100000 bytes cannot hold the 441000 bytes of samples. The pass that ended the loop left a
    // complete file, so an empty folder here also means that the earlier file is gone.
    EXPECT_TRUE(failsCleanly({0, {}, std::uint64_t(100000)})) << "a full disk";
    EXPECT_TRUE(failsCleanly({0, {folder}, std::nullopt})) << "writes under the folder fail";
    // The failures must not have used up the recording: the same recorder can still write it.
    EXPECT_TRUE(r->writeFilesForVideoEncodingFFMPEG(false, false));
    platform::Log::removeSink(sink);
}
