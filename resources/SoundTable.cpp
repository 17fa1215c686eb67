#include "resources/ResourceTables.h"

#include "resources/detail/sounds/SoundSynth.h"
#include "resources/detail/sounds/PuzzleSounds.h"
#include "resources/detail/sounds/ToiletSynth.h"
#include "resources/detail/sounds/WheelSounds.h"

namespace resgen {

using namespace synth;

std::span<const SoundSpec> soundTable()
{
    constexpr auto M4a = SoundFormat::M4a;
    // path, format, synthesiser, loop start and end (file samples) where the scene loops it
    static const SoundSpec kSounds[] = {
        {"SoundsM4A/haha1_sync.m4a", M4a, haha1},
        {"SoundsM4A/haha6_sync.m4a", M4a, haha6},
        {"SoundsM4A/hihi3_sync.m4a", M4a, hihi3},
        {"SoundsM4A/hihi7_sync.m4a", M4a, hihi7},
        {"SoundsM4A/hihi10_sync.m4a", M4a, hihi10},
        {"SoundsM4A/hihi13_sync.m4a", M4a, hihi13},
        {"SoundsM4A/lol.m4a", M4a, lol},
        {"SoundsM4A/poke6_sync.m4a", M4a, poke6},
        {"SoundsM4A/poke9_sync.m4a", M4a, poke9},
        {"SoundsM4A/poke16_sync.m4a", M4a, poke16},
        {"SoundsM4A/shower_loop.m4a", M4a, showerLoop, kShowerLoop.start, kShowerLoop.end},
        {"SoundsM4A/blowdry_sync_1.m4a", M4a, blowdryLoop, kBlowdryLoop.start, kBlowdryLoop.end},
        {"SoundsM4A/swipe_loop.m4a", M4a, swipeLoop},
        {"SoundsM4A/stretch_2.m4a", M4a, stretch},
        {"SoundsM4A/slap2.m4a", M4a, slap},
        {"SoundsM4A/toothbrush_loop3.m4a", M4a, toothbrushLoop, kToothbrushLoop.start, kToothbrushLoop.end},
        {"SoundsM4A/tb_timer_loop.m4a", M4a, timerLoop, kTimerLoop.start, kTimerLoop.end},
        {"SoundsM4A/spit3.m4a", M4a, spit},
        {"SoundsM4A/spit_shine.m4a", M4a, spitShine},
        {"SoundsM4A/ting_ting.m4a", M4a, tingTing},
        // the wheel of fortune (the cheer is the toilet game's too)
        {"SoundsM4A/wheel_click.m4a", M4a, wheelClick},
        {"SoundsM4A/roulette_win.m4a", M4a, rouletteWin},
        {"SoundsM4A/roulette_megawin.m4a", M4a, rouletteMegaWin},
        {"SoundsM4A/roulette_loosing.m4a", M4a, rouletteLoosing},
        {"SoundsM4A/wheel_good.m4a", M4a, wheelGood},
        // the puzzle pages' reveal
        {"SoundsM4A/puzzle_part.m4a", M4a, puzzlePart},
        {"SoundsM4A/puzzle_complete.m4a", M4a, puzzleComplete},
        // the update marker: without it the start-up "upgrade" task runs at every launch
        {"update/SoundsM4A/puzzle_finished_short.m4a", M4a, puzzleFinished},
        // the daily reminder's notification sound, played as it is (not converted)
        {"SoundsM4A/tuftin_push_music.mp3", SoundFormat::Mp3, pushMusic},
        // the toilet game: the kitten's farts and sigh, the music box's notes
        {"SoundsM4A/fart01.m4a", M4a, fartShort},
        {"SoundsM4A/fart02.m4a", M4a, fartMedium},
        {"SoundsM4A/fart03.m4a", M4a, fartLong},
        {"SoundsM4A/paper_sad_3_sync.m4a", M4a, paperSad},
        {"SoundsM4A/c2.m4a", M4a, musicBoxNote<0>},
        {"SoundsM4A/f2.m4a", M4a, musicBoxNote<1>},
        {"SoundsM4A/c3.m4a", M4a, musicBoxNote<2>},
        {"SoundsM4A/e3g3.m4a", M4a, musicBoxNote<3>},
        {"SoundsM4A/f3.m4a", M4a, musicBoxNote<4>},
        {"SoundsM4A/g3.m4a", M4a, musicBoxNote<5>},
        {"SoundsM4A/a3.m4a", M4a, musicBoxNote<6>},
        {"SoundsM4A/d4.m4a", M4a, musicBoxNote<7>},
    };
    return kSounds;
}

} // namespace resgen
