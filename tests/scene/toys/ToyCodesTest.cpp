// Toy codes: the tone table, the lengths and precision of the synthesis, its refusals, and the
// spectrum of each tone of a code read back from the toy_code tool's file.

#include "scene/toys/ToyCodes.h"

#include "platform/audio/Fft.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/media/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Tones = std::array<std::uint8_t, kToyCodeTones>;

// Shrinks the buffer to the count the synthesis returns, so a refusal gives an empty vector. The
// 1234 filling makes samples that were counted but not written stand out from silence.
std::vector<std::int16_t> synthesize(int n, int rate, int capacity) {
    std::vector<std::int16_t> out(std::size_t(capacity), 1234);
    out.resize(std::size_t(SynthesizeToyCode(n, out.data(), capacity, rate)));
    return out;
}

// The bin of the largest magnitude of 2,048 samples (zero-padded) from `from`.
int loudestBin(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t length) {
    // 2^11 = 2,048 points at 44,100 Hz give bins about 21.5 Hz wide.
    constexpr unsigned kLog2n = 11;
    constexpr std::size_t n = 1u << kLog2n;
    std::vector<float> re(n, 0), im(n, 0);
    // At most 2,048 samples are read, and a shorter stretch leaves zeros behind it. The caller
    // must make sure that the stretch lies within the samples.
    for (std::size_t i = 0; i < length && i < n; ++i)
        re[i] = samples[from + i];
    auto setup = platform::FftSetup::create(kLog2n, platform::FftRadix::radix2);
    setup->fftZip({re.data(), im.data()}, 1, kLog2n, platform::FftDirection::forward);
    int best = 0;
    // The input is real, so the upper half of the spectrum mirrors the lower and is skipped. Bin 0
    // is the starting best, and on a tie the lower bin stays.
    for (std::size_t k = 1; k < n / 2; ++k)
        if (std::hypot(re[k], im[k]) > std::hypot(re[std::size_t(best)], im[std::size_t(best)]))
            best = int(k);
    return best;
}

} // namespace

// The data tones sit at the odd places and hold the base-4 digits plus 2, lowest digit first. 38 =
// 2 + 1*4 + 2*16 + 0*64 has the digits 2, 1, 2, 0 and so the tones 4, 3, 4, 2; the separators lie
// between them.
TEST(ToyCodesTest, TheTableFollowsTheDigitsAndSeparators) {
    struct Case {
        int n;
        Tones tones;
    };
    const Case cases[] = {
        {0, {1, 2, 5, 2, 5, 2, 5, 2}},
        {38, {1, 4, 2, 3, 2, 4, 5, 2}},
        {218, {1, 4, 2, 4, 2, 3, 4, 5}},
        {255, {1, 5, 2, 5, 2, 5, 2, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(ToyCodeTones(c.n), c.tones);
    }
    // Numbers outside 0 to 255 give a row of zeros, and zero is not a playable tone.
    EXPECT_EQ(ToyCodeTones(-1), Tones{});
    EXPECT_EQ(ToyCodeTones(256), Tones{});
}

TEST(ToyCodesTest, EveryRowStartsWithTone1AndNoNeighboursAreEqual) {
    for (int n = 0; n < kToyCodeCount; ++n) {
        SCOPED_TRACE(n);
        const Tones tones = ToyCodeTones(n);
        // For 218 the data tones 4, 4, 3, 5 give 2 + 4*2 + 16*1 + 64*3 = 218. The round trip over
        // the whole range also shows that no two numbers share a row.
        EXPECT_EQ(tones[0], 1);
        // The data tones give the number back.
        EXPECT_EQ((tones[1] - 2) + 4 * (tones[3] - 2) + 16 * (tones[5] - 2) + 64 * (tones[7] - 2), n);
        // From the second place on the tones stay within 2 to 5, so tone 1 marks the start of a
        // code and appears nowhere else in it.
        for (std::size_t k = 1; k < tones.size(); ++k) {
            EXPECT_GE(tones[k], 2);
            EXPECT_LE(tones[k], 5);
            EXPECT_NE(tones[k], tones[k - 1]) << "tones " << k - 1 << " and " << k;
        }
    }
}

TEST(ToyCodesTest, LengthsAreTruncatedSinglePrecisionProducts) {
    // The double products would give 1,763 and 4,850.
    EXPECT_EQ(ToyToneLength(44100), 1764);
    // Eight tones and seven gaps make a code: 8*1764 + 7*4851 = 14,112 + 33,957 = 48,069 samples.
    EXPECT_EQ(ToyGapLength(44100), 4851);
    EXPECT_EQ(ToyFadeLength(44100), 220);
    EXPECT_EQ(ToyCodeLength(44100), 48069);

    const auto code = synthesize(38, 44100, 52920);
    EXPECT_EQ(code.size(), 48069u);
    // Silence in every gap, none after the last tone.
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        // Gap k follows k + 1 tones and k earlier gaps. The last one, k = 6, starts at 7*1764 +
        // 6*4851 = 41,454 and ends at 46,305, where the eighth tone begins.
        const auto gap = code.begin() + (k + 1) * 1764 + k * 4851;
        EXPECT_TRUE(std::all_of(gap, gap + 4851, [](std::int16_t s) { return s == 0; }));
    }
}

// A refusal returns 0 and is decided before the first sample is written. It can be due to the
// number, to a rate below 40,000 Hz or to a buffer shorter than the whole code; a code is not cut
// to fit.
TEST(ToyCodesTest, RefusedNumbersRatesAndBuffersWriteNothing) {
    struct Case {
        const char* what;
        int n, rate, capacity;
        int written;
    };
    const Case cases[] = {
        {"32 kHz", 0, 32000, 52920, 0},
        {"just below the lowest rate", 0, 39999, 52920, 0},
        {"the lowest rate", 0, 40000, 52920, 8 * 1600 + 7 * 4400},
        {"above 255", 256, 44100, 52920, 0},
        {"negative", -1, 44100, 52920, 0},
        {"the start-up request is not a code", -42, 44100, 52920, 0},
        // The scene's buffer holds 52,920 samples: enough up to about 48.5 kHz.
        {"48 kHz fits", 255, 48000, 52920, 8 * 1920 + 7 * 5280},
        {"48.6 kHz does not fit", 255, 48600, 52920, 0},
        {"one sample short", 5, 44100, 48068, 0},
        {"exactly the code", 5, 44100, 48069, 48069},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The 16 extra samples behind the stated capacity act as a guard. After a success only
        // they are checked: at 48 kHz the code takes 52,320 of 52,920 samples, and the rest of the
        // buffer is left unchecked.
        std::vector<std::int16_t> out(std::size_t(c.capacity) + 16, 1234);
        EXPECT_EQ(SynthesizeToyCode(c.n, out.data(), c.capacity, c.rate), c.written);
        // Nothing past the capacity is touched, and a refusal touches nothing at all.
        const std::size_t untouchedFrom = c.written == 0 ? 0 : std::size_t(c.capacity);
        EXPECT_TRUE(std::all_of(out.begin() + std::ptrdiff_t(untouchedFrom), out.end(),
                                [](std::int16_t s) { return s == 1234; }));
    }
}

// The first fade rises as i / 220, so sample 110 has half the level. The last sample still has
// 1/220 of it, at most about 74, so a tone does not end exactly at zero. Sample 1000 lies between
// the fades, which cover the first and the last 220 samples.
TEST(ToyCodesTest, EachToneFadesInFromZeroAndEndsAtTheSineOverTheFadeLength) {
    constexpr int L = 1764;
    constexpr int F = 220;
    for (int tone = 1; tone <= 5; ++tone) {
        SCOPED_TRACE(tone);
        std::vector<std::int16_t> out(L);
        ASSERT_EQ(SynthesizeToyTone(tone, out.data(), 44100), L);
        EXPECT_EQ(out[0], 0);
        const double w = 2 * M_PI * ToyToneFrequency(tone) / 44100;
        EXPECT_NEAR(out[L - 1], std::sin(w * (L - 1)) * 16384 / F, 1.0);
        // Full level between the fades, half way into the first fade.
        EXPECT_NEAR(out[1000], std::sin(w * 1000) * 16384, 2.0);
        EXPECT_NEAR(out[110], std::sin(w * 110) * 16384 * 0.5, 2.0);
        EXPECT_LE(std::abs(out[1000]), 16384);
    }
    // A real tone would write 0 to the first sample, so the 7 still standing there shows that the
    // refused calls wrote nothing.
    std::vector<std::int16_t> out(L, 7);
    EXPECT_EQ(SynthesizeToyTone(0, out.data(), 44100), 0);
    EXPECT_EQ(SynthesizeToyTone(6, out.data(), 44100), 0);
    EXPECT_EQ(SynthesizeToyTone(1, out.data(), 32000), 0);
    EXPECT_EQ(out[0], 7);
}

TEST(ToyCodesTest, EveryToneOfTheToolsCodePeaksAtItsFrequency) {
    platform::testing::ScratchFolder dir;
    const std::string path = dir.file("c38.wav");
    // TOY_CODE_TOOL must be defined as the path of the tool. Its text output goes to the scratch
    // folder, which keeps the test log clear.
    const std::string command =
        std::string(TOY_CODE_TOOL) + " 38 --out " + path + " > " + dir.file("out.txt");
    ASSERT_EQ(std::system(command.c_str()), 0);
    platform::testing::MonoSound sound;
    ASSERT_EQ(platform::testing::readMono16(path, sound), platform::kAudioNoError);
    ASSERT_EQ(sound.rate, 44100);
    ASSERT_EQ(sound.samples.size(), 48069u);

    const Tones tones = ToyCodeTones(38);
    for (std::size_t k = 0; k < tones.size(); ++k) {
        SCOPED_TRACE(k);
        const double frequency = ToyToneFrequency(tones[k]);
        // Tones start 1764 + 4851 = 6,615 samples apart. Each has 1,764 samples, so 284 zeros fill
        // up the transform, and a result one bin off still passes.
        const int bin = loudestBin(sound.samples, k * (1764 + 4851), 1764);
        // 21.5 Hz per bin; the tones lie at least 175 Hz apart.
        EXPECT_NEAR(bin * 44100.0 / 2048, frequency, 44100.0 / 2048);
    }
}
