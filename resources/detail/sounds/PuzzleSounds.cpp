/*
 * Builds two chimes by laying bell tones over one another and then scaling the sum, so the
 * amplitudes given to bell set only the balance between notes.
 */
#include "resources/detail/sounds/PuzzleSounds.h"

#include "resources/detail/sounds/SynthParts.h"

namespace resgen::synth {

void puzzlePart(SoundBuffer& out)
{
    bell(out, 0.00, 880.0, 0.5, 0.6);
    bell(out, 0.12, 1318.5, 0.6, 0.5);
    out.normalise(0.6);
}

void puzzleComplete(SoundBuffer& out)
{
    const double notes[] = {523.25, 659.25, 783.99, 1046.5, 1318.5};
    for (int i = 0; i < 5; ++i)
        bell(out, 0.1 * i, notes[i], 0.6, 0.55);
    for (double f : {1046.5, 1318.5, 1568.0})
        bell(out, 0.55, f, 1.2, 0.4);
    out.normalise(0.7);
}

} // namespace resgen::synth
