#pragma once

// The pose script of every animation folder. Mode scripts take the fur mode (0 dry, 1 wet,
// 2 fluffy) as a template argument, so the folder table can point at each one.

#include "resources/detail/FrameList.h"

namespace resgen::scripts {

template <int Mode> void talk(FrameList& frames);
template <int Mode> void listen(FrameList& frames);
template <int Mode> void blinks(FrameList& frames);
template <int Mode> void headFalls(FrameList& frames);
template <int Mode> void movesTips(FrameList& frames);
template <int Mode> void poke(FrameList& frames);
template <int Mode> void shower(FrameList& frames);
template <int Mode> void dryer(FrameList& frames);

void swipe(FrameList& frames);
void faceStretchLeft(FrameList& frames);
void faceStretchRight(FrameList& frames);
void toothbrush(FrameList& frames);
void toothbrushCloseUp(FrameList& frames);
void toothbrushCloseUpFinish(FrameList& frames);
void pokeFootLeft(FrameList& frames);
void pokeFootRight(FrameList& frames);
void pokeLaughs(FrameList& frames);
void pokeBelly(FrameList& frames);
void videoEnding(FrameList& frames);

// The toothbrush's brush-head offsets from the mouth, per range: middle, right, left, up, down
// (right and left as seen on the screen).
struct BrushSpot {
    double x, y;
};
constexpr BrushSpot kBrushRanges[] = {{0, 0}, {16, 0}, {-16, 0}, {0, -9}, {0, 9}};

} // namespace resgen::scripts
