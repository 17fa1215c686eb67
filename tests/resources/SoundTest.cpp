/*
 * Decodes the sounds of the built bundle and checks the samples themselves. The first test walks
 * the whole sound table for channel count, rate and loudness; the second takes the looped sounds
 * and checks that the loop points in the table match fixed values and that the audio joins
 * smoothly there. Both go through decode, which turns a missing or unreadable file into empty
 * audio.
 */
#include "BundleFixture.h"

#include "resources/MediaCodec.h"

#include <algorithm>
#include <cstdlib>

namespace resgen::testing {
namespace {

// Only a missing file is reported here. One that does not decode comes back empty without a
// message, so callers check the sample count before using the samples.
DecodedAudio decode(const SoundSpec& spec)
{
    auto bytes = readFile(bundleDir() + "/" + std::string(spec.path));
    if (!bytes) {
        ADD_FAILURE() << "missing " << spec.path;
        return {};
    }
    return MediaCodec::decodeSound(*bytes).value_or(DecodedAudio{});
}

TEST(Sounds, EveryStemDecodesToMonoAt22050AndIsNeitherSilentNorClipped)
{
    const char* stems[] = {"haha1_sync", "haha6_sync", "hihi3_sync", "hihi7_sync", "hihi10_sync", "hihi13_sync",
                           "lol", "poke6_sync", "poke9_sync", "poke16_sync", "shower_loop", "blowdry_sync_1",
                           "swipe_loop", "stretch_2", "slap2", "toothbrush_loop3", "tb_timer_loop", "spit3",
                           "spit_shine", "ting_ting"};
    // The loop over the table below cannot notice a sound that has no row, so the required names
    // are looked up first.
    for (const char* stem : stems) {
        std::string path = "SoundsM4A/" + std::string(stem) + ".m4a";
        auto it = std::find_if(soundTable().begin(), soundTable().end(),
                               [&](const SoundSpec& s) { return s.path == path; });
        ASSERT_NE(it, soundTable().end()) << path;
    }
    for (const SoundSpec& spec : soundTable()) {
        SCOPED_TRACE(std::string(spec.path));
        DecodedAudio audio = decode(spec);
        ASSERT_FALSE(audio.samples.empty());
        EXPECT_EQ(audio.channels, 1);
        if (spec.format == SoundFormat::M4a) {
            EXPECT_EQ(audio.sampleRate, 22050);
        }
        // Widened to int before abs, so a sample of -32768 counts as 32768 and fails the upper
        // limit like 32767 does.
        int peak = 0;
        for (std::int16_t s : audio.samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 4000);
        EXPECT_LT(peak, 32767);
    }
    EXPECT_TRUE(readFile(bundleDir() + "/update/SoundsM4A/puzzle_finished_short.m4a"));
    EXPECT_TRUE(readFile(bundleDir() + "/SoundsM4A/tuftin_push_music.mp3"));
}

TEST(Sounds, LoopedSoundsRunPastTheirLoopAndJoinWithoutAJump)
{
    struct Loop {
        const char* path;
        // Sample positions with the end exclusive: the loop 0 to 8820 plays samples 0 to 8819,
        // which is 0.4 s at 22050 Hz.
        int start, end;
    };
    const Loop loops[] = {{"SoundsM4A/toothbrush_loop3.m4a", 0, 8820},
                          {"SoundsM4A/blowdry_sync_1.m4a", 22050, 35278},
                          {"SoundsM4A/shower_loop.m4a", 12859, 23883},
                          {"SoundsM4A/tb_timer_loop.m4a", 0, 1411199}};
    for (const Loop& loop : loops) {
        SCOPED_TRACE(loop.path);
        auto it = std::find_if(soundTable().begin(), soundTable().end(),
                               [&](const SoundSpec& s) { return s.path == loop.path; });
        ASSERT_NE(it, soundTable().end());
        EXPECT_EQ(it->loopStart, loop.start);
        EXPECT_EQ(it->loopEnd, loop.end);
        DecodedAudio audio = decode(*it);
        // 4410 samples are 0.2 s at 22050 Hz. The check also keeps the indexing below within the
        // samples.
        ASSERT_GE(static_cast<int>(audio.samples.size()), loop.end + 4410);
        const auto& s = audio.samples;
        int inside = 0;
        for (int i = loop.start; i + 1 < loop.end; ++i)
            inside = std::max(inside, std::abs(s[i + 1] - s[i]));
        // playing on from the last sample before the end to the loop's first
        int seam = std::abs(s[loop.start] - s[loop.end - 1]);
        // The step at the join may be as large as the largest step between neighbours inside the
        // loop, but no larger.
        EXPECT_LE(seam, inside);
        // and the loop body is steady: its two halves carry about the same energy
        double first = 0, second = 0;
        // An odd length leaves its last sample out: 1411199 gives two halves of 705599.
        int half = (loop.end - loop.start) / 2;
        for (int i = 0; i < half; ++i) {
            first += std::abs(s[loop.start + i]);
            second += std::abs(s[loop.start + half + i]);
        }
        // The floor of 1.0 avoids dividing by zero when a half is silent; such a loop then fails
        // on the ratio if the other half has sound.
        EXPECT_LT(std::max(first, second) / std::max(1.0, std::min(first, second)), 1.6);
    }
    // the timer loop's tail: at least 1,415,610 samples in all
    auto timer = std::find_if(soundTable().begin(), soundTable().end(),
                              [](const SoundSpec& s) { return s.path == std::string_view("SoundsM4A/tb_timer_loop.m4a"); });
    // One sample more than the loop above asks for, which is 1411199 + 4410 = 1415609.
    EXPECT_GE(decode(*timer).samples.size(), 1415610u);
}

} // namespace
} // namespace resgen::testing
