// File and buffer sources as the player reads them: packets per output buffer, the loop rules,
// amplitude shifts, the end of a source, and files that cannot play.

#include "scene/audio/AQPlayerFile.h"

#include "platform/audio/ExtAudioFile.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/media/TestAudioFiles.h"
#include "scene/audio/AQPlayerBuffer.h"
#include "scene/audio/AudioEngineSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>

namespace ts = platform::testing;

namespace {

using Samples = std::vector<std::int16_t>;
using Source = std::shared_ptr<AQPlayerFile>;

// from, from + 1, ... (`count` values), each repeated `repeat` times.
Samples ramp(int from, int count, int repeat = 1) {
    Samples s;
    for (int v = from; v < from + count; ++v)
        s.insert(s.end(), std::size_t(repeat), std::int16_t(v));
    return s;
}

Samples cat(Samples a, const Samples& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class PlayerSourceTest : public ::testing::Test {
protected:
    void SetUp() override { SceneGlobals::resetForTesting(); }
    void TearDown() override { SceneGlobals::resetForTesting(); }

    Source file(const Samples& samples, int rate, const std::function<void(AQPlayerFile&)>& setUp = nullptr) {
        auto f = AQPlayerFile::create(wav(samples, rate));
        if (setUp)
            setUp(*f);
        return f;
    }

    std::string wav(const Samples& samples, int rate) {
        const std::string path = dir_.file("s" + std::to_string(files_++) + ".wav");
        EXPECT_EQ(ts::writeWav16(path, samples, rate), platform::kAudioNoError);
        return path;
    }

    ts::ScratchFolder dir_;
    int files_ = 0;
};

struct Read {
    int asked;        // output samples
    int answer;       // output samples mixed
    Samples expected; // the start of the output; the rest stays 0
    std::int64_t positionAfter = -1;
    bool doneAfter = false;
    std::function<void(AQPlayerFile&)> before = nullptr;
};

struct Case {
    const char* name;
    std::function<Source()> make;
    std::vector<Read> reads;
};

} // namespace

TEST_F(PlayerSourceTest, ReadsFollowTheLoopRulesAndEndTheSource) {
    auto loop = [](int start, int end, bool on) {
        return [=](AQPlayerFile& f) {
            f.setLoopingStartSample(start);
            f.setLoopingEndSample(end);
            f.setLoopingStartEndEnabled(on);
        };
    };
    const Samples edges{-1, -2, 3, 1000, -32768, 32767};
    const std::vector<Case> cases{
        {"22,050 Hz file: 2,048 output samples are 1,024 packets, each played twice",
         [&] { return file(ramp(0, 3000), 22050); },
         {{2048, 2048, ramp(0, 1024, 2), 1024}, {2048, 2048, ramp(1024, 1024, 2), 2048}}},
        {"a read crossing the loop end goes on at the loop start in the same buffer",
         [&] { return file(ramp(0, 2000), 44100, loop(100, 1000, true)); },
         {{512, 512, ramp(0, 512), 512}, {512, 512, cat(ramp(512, 488), ramp(100, 24)), 124}}},
        {"the loop released before its start is skipped at the crossing",
         [&] { return file(ramp(0, 2000), 44100, loop(600, 1000, true)); },
         {{512, 512, ramp(0, 512), 512, false, [](AQPlayerFile& f) { f.setLoopingStartEndEnabled(false); }},
          {512, 512, cat(ramp(512, 88), ramp(1000, 424)), 1424}}},
        {"go-to-start inside the loop jumps back to its start at the next buffer, once",
         [&] { return file(ramp(0, 2000), 44100, loop(100, 1000, true)); },
         {{512, 512, ramp(0, 512), 512},
          {512, 512, ramp(100, 512), 612, false, [](AQPlayerFile& f) { f.setLoopingGoToStartLoop(true); }},
          {256, 256, ramp(612, 256), 868, false,
           [](AQPlayerFile& f) { EXPECT_FALSE(f.loopingGoToStartLoop()); }}}},
        {"go-to-start before the loop start changes nothing",
         [&] { return file(ramp(0, 2000), 44100, loop(600, 1000, true)); },
         {{512, 512, ramp(0, 512), 512, false, [](AQPlayerFile& f) { f.setLoopingGoToStartLoop(true); }}}},
        {"one more loop: the crossing loops once, then the file plays through the loop end",
         [&] {
             return file(ramp(0, 2000), 44100, [&](AQPlayerFile& f) {
                 loop(100, 600, false)(f);
                 f.setLoopingDoOneMoreLoop(true);
             });
         },
         {{512, 512, ramp(0, 512), 512},
          {512, 512, cat(ramp(512, 88), ramp(100, 424)), 524},
          {512, 512, ramp(524, 512), 1036, false,
           [](AQPlayerFile& f) { EXPECT_FALSE(f.loopingDoOneMoreLoop()); }}}},
        {"divAmplitudeFactor 1 halves each sample; -1 stays -1",
         [&] { return file(edges, 44100, [](AQPlayerFile& f) { f.setDivAmplitudeFactor(1); }); },
         {{8, 6, {-1, -1, 1, 500, -16384, 16383}, 6}, {8, 0, {}, 6, true}}},
        {"reduceLoudness shifts by 2 more",
         [&] {
             return file(edges, 44100, [](AQPlayerFile& f) {
                 f.setDivAmplitudeFactor(1);
                 f.setReduceLoudness(true);
             });
         },
         {{8, 6, {-1, -1, 0, 125, -4096, 4095}, 6}}},
        {"the end of the file: the short read, then done",
         [&] { return file(ramp(0, 700), 44100); },
         {{512, 512, ramp(0, 512), 512},
          {512, 188, ramp(512, 188), 700},
          {512, 0, {}, 700, true},
          {512, 0, {}, 700, true}}},
        {"a buffer source of n samples is done at the first call after its n samples",
         [] {
             const Samples s = ramp(0, 3000);
             return std::static_pointer_cast<AQPlayerFile>(AQPlayerBuffer::create(s.data(), int(s.size())));
         },
         {{2048, 2048, ramp(0, 2048), 2048}, {2048, 952, ramp(2048, 952), 3000}, {2048, 0, {}, 3000, true}}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Source source = c.make();
        ASSERT_FALSE(source->isDone());
        for (std::size_t r = 0; r < c.reads.size(); ++r) {
            SCOPED_TRACE("read " + std::to_string(r + 1));
            const Read& read = c.reads[r];
            if (read.before)
                read.before(*source);
            Samples out(std::size_t(read.asked), 0);
            EXPECT_EQ(source->readSamples(out.data(), read.asked), read.answer);
            Samples expected = read.expected;
            expected.resize(out.size(), 0);
            EXPECT_EQ(out, expected);
            if (read.positionAfter >= 0) {
                EXPECT_EQ(source->currentPacket(), read.positionAfter);
            }
            EXPECT_EQ(source->isDone(), read.doneAfter);
        }
    }
}

TEST_F(PlayerSourceTest, UpsampleFactorIsTheOutputRateOverTheFileRateTruncated) {
    struct Rate {
        int rate;
        int factor;
    };
    for (const Rate& r :
         {Rate{22050, 2}, Rate{44100, 1}, Rate{16000, 2}, Rate{11025, 4}, Rate{8000, 5}, Rate{48000, 0}}) {
        SCOPED_TRACE(r.rate);
        EXPECT_EQ(AQPlayerFile::create(wav(ramp(0, 10), r.rate))->upsampleFactor(), r.factor);
    }
    const Samples s = ramp(0, 10);
    EXPECT_EQ(AQPlayerBuffer::create(s.data(), 10)->upsampleFactor(), 0); // mixed as they are
}

TEST_F(PlayerSourceTest, MixingAddsToWhatTheBufferHolds) {
    SetMixClipping(true);
    auto f = AQPlayerFile::create(wav(ramp(0, 10), 22050));
    Samples out{30000, 30000, -5, -5, 7};
    const Samples in{10000, -10};
    f->mixTwoBuffers(out.data(), in.data(), 2);
    EXPECT_EQ(out, (Samples{32767, 32767, -15, -15, 7}));
}

TEST_F(PlayerSourceTest, AFileThatCannotPlayIsDoneAndAnswersZero) {
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir_.file(name), std::ios::binary) << bytes;
        return dir_.file(name);
    };
    auto stereo = [&] {
        std::unique_ptr<platform::ExtAudioFile> f;
        const auto format = platform::AudioStreamFormat::linearPcmInt(22050, 2);
        EXPECT_EQ(platform::ExtAudioFile::createWithURL(dir_.file("stereo.wav"),
                                                        platform::AudioFileType::wave, format, f),
                  platform::kAudioNoError);
        f->setClientDataFormat(format);
        const Samples frames(400, 1000);
        f->write(200, frames.data());
        f->dispose();
        return dir_.file("stereo.wav");
    };
    std::string whole;
    {
        std::ifstream in(wav(ramp(0, 1000), 22050), std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct Bad {
        const char* name;
        std::string path;
    };
    const std::vector<Bad> bad{
        {"missing", dir_.file("missing.wav")},
        {"text named .wav", write("text.wav", "not a sound at all, just words\n")},
        {"zero length", write("empty.wav", "")},
        {"header cut short", write("cut.wav", whole.substr(0, 20))},
        {"stereo", stereo()},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        auto source = AQPlayerFile::create(b.path);
        source->setLoopingStartSample(10);
        source->setLoopingEndSample(100);
        source->setLoopingStartEndEnabled(true); // a loop must not keep it alive either
        EXPECT_TRUE(source->isDone());
        Samples out(2048, 0);
        EXPECT_EQ(source->readSamples(out.data(), 2048), 0);
        EXPECT_EQ(out, Samples(2048, 0));
    }
}

TEST_F(PlayerSourceTest, AFileShortenedUnderTheSourceEndsIt) {
    const std::string path = wav(ramp(0, 2000), 44100);
    auto source = AQPlayerFile::create(path);
    std::filesystem::resize_file(path, 44 + 2 * 100);
    Samples out(512, 0);
    EXPECT_EQ(source->readSamples(out.data(), 512), 100);
    EXPECT_EQ(source->readSamples(out.data(), 512), 0);
    EXPECT_TRUE(source->isDone());
}

TEST_F(PlayerSourceTest, AFailedReadEndsTheSourceWithNothingMixed) {
    auto source = AQPlayerFile::create(wav(ramp(1, 2000), 44100));
    source->setLoopingStartSample(-5); // the read from the loop start fails
    source->setLoopingEndSample(100);
    source->setLoopingStartEndEnabled(true);
    Samples out(512, 0);
    EXPECT_EQ(source->readSamples(out.data(), 512), 0);
    EXPECT_EQ(out, Samples(512, 0));
    EXPECT_TRUE(source->isDone());
}

TEST_F(PlayerSourceTest, AClosedSourceIsDone) {
    auto source = AQPlayerFile::create(wav(ramp(0, 2000), 44100));
    source->setLoopingEndSample(1000);
    source->setLoopingStartEndEnabled(true);
    source->closeFile();
    EXPECT_TRUE(source->isDone());
    Samples out(512, 0);
    EXPECT_EQ(source->readSamples(out.data(), 512), 0);
}
