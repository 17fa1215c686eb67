// Every control a user sees on the kitten's scene and the screens it opens, touched as a user
// touches it: the program runs headless on each device against the fake maker server with the demo
// grid (packs, wheel prizes, a news item, the newsletter's address, video lists). A first launch
// answers the start-up questions and fetches the grid; the next launch plays a table below, one
// row after the other: a tap at the centre of the control (or a drag), a screenshot before and
// after it, the region that must change, the analytics event or opened address it must leave, and,
// each time the scene is back, a poke whose animation must show.

#include "platform/core/Format.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/testing/AlertPicture.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/DeviceRuns.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/media/AudioAnalysis.h"
#include "platform/testing/media/TestAudioFiles.h"
#include "platform/testing/servers/DemoSite.h"
#include "platform/testing/servers/FakeServices.h"
#include "platform/testing/servers/GalleryFake.h"
#include "platform/testing/servers/MakerServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace {

using platform::Rect;

// ---- devices

enum DeviceIndex { kPhone, kTallPhone, kTablet };

struct Device {
    const char* name;
    const char* options;
    DeviceIndex index;
};

void PrintTo(const Device& device, std::ostream* out) {
    *out << device.name;
}

const Device kDevices[] = {
    {"iphone", "--device iphone --retina", kPhone},
    {"iphone5", "--device iphone5", kTallPhone},
    {"ipad", "--device ipad", kTablet},
};

// A frame on each device: the 3.5-inch phone, the 4-inch phone, the tablet (points).
struct Place {
    Rect on[3];
    bool empty() const { return on[0].size.width == 0; }
};

constexpr Rect R(double x, double y, double w, double h) {
    return Rect{{x, y}, {w, h}};
}
// A point, as the smallest frame around it.
constexpr Rect P(double x, double y) {
    return R(x - 1, y - 1, 2, 2);
}

// ---- where things are

// The scene (the layout tables and the layout of the program's own interface files).
const Place kRecord{R(0, 50, 60, 60), R(0, 50, 60, 60), R(0, 95, 120, 120)};
const Place kVideoGallery{R(60, 62, 40, 40), R(60, 62, 40, 40), R(130, 118, 80, 80)};
const Place kInfo{R(220, 62, 40, 40), R(220, 62, 40, 40), R(558, 118, 80, 80)};
const Place kGrid{R(260, 50, 60, 60), R(260, 50, 60, 60), R(648, 95, 120, 120)};
const Place kStopwatch{R(270, 120, 50, 50), R(270, 120, 50, 50), R(668, 240, 100, 100)};
const Place kWheel{R(260, 180, 60, 60), R(260, 180, 60, 60), R(648, 380, 120, 120)};
const Place kStore{R(260, 346, 60, 60), R(260, 426, 60, 60), R(648, 750, 120, 120)};
const Place kToilet{R(64, 424, 56, 56), R(64, 504, 56, 56), R(136, 912, 112, 112)};
const Place kShower{R(120, 424, 56, 56), R(120, 504, 56, 56), R(248, 912, 112, 112)};
const Place kDryer{R(176, 424, 56, 56), R(176, 504, 56, 56), R(360, 912, 112, 112)};
const Place kToothbrush{R(232, 424, 56, 56), R(232, 504, 56, 56), R(472, 912, 112, 112)};
const Place kPuzzle{R(0, 420, 60, 60), R(0, 500, 60, 60), R(0, 880, 120, 120)};
const Place kBanner{R(0, 0, 320, 50), R(0, 0, 320, 50), R(20, 0, 728, 90)};
const Place kVideoAd{R(260, 286, 60, 50), R(260, 366, 60, 50), R(0, 750, 120, 100)};
const Place kHead{R(59, 121, 180, 153), R(48, 170, 200, 170), R(182, 306, 360, 306)};
const Place kBody{R(85, 274, 146, 146), R(77, 340, 162, 162), R(234, 612, 292, 292)};
const Place kLeftFoot{R(40, 336, 74, 83), R(27, 408, 82, 92), R(144, 736, 148, 166)};
const Place kRightFoot{R(194, 336, 67, 83), R(198, 408, 74, 92), R(452, 736, 134, 166)};
const Place kShowerZone{R(109, 50, 98, 39), R(103, 0, 109, 134), R(282, 64, 196, 178)};
const Place kDryerZone{R(196, 256, 108, 166), R(200, 320, 120, 184), R(456, 576, 216, 332)};
const Place kToothbrushZone{R(59, 109, 245, 274), R(48, 156, 272, 304), R(182, 282, 490, 548)};
// Where the kitten's animations show (the head and body zones), and the scene's care buttons, which
// stand where they stood whenever the scene is back (a purchase moves the buttons above them).
const Place kKitten{R(59, 121, 180, 299), R(48, 170, 200, 332), R(182, 306, 360, 598)};
const Place kCareButtons{R(64, 424, 224, 56), R(64, 504, 224, 56), R(136, 912, 448, 112)};
// The work gauge a shower, a drying or a brushing shows at the left edge.
const Place kGauge{R(10, 120, 40, 200), R(10, 215, 40, 200), R(20, 250, 80, 400)};

// The screens the scene's controls open.
const Place kWheelClose{R(280, 0, 40, 40), R(280, 0, 40, 40), R(688, 0, 80, 80)};
const Place kWheelRing{P(160, 140), P(160, 184), P(384, 312)};
// The wheel's disc around its hub, inside the ring.
const Place kWheelDisc{R(100, 180, 120, 120), R(100, 224, 120, 120), R(264, 392, 240, 240)};
// The toothpaste count on the store button.
const Place kStoreCount{R(260, 346, 60, 30), R(260, 426, 60, 30), R(648, 750, 120, 60)};
const Place kNewsClose{R(270, 10, 40, 40), R(270, 54, 40, 40), R(559, 217, 80, 80)};
const Place kReplayStop{R(0, 0, 60, 60), R(0, 0, 60, 60), R(0, 0, 120, 120)};
const Place kShareClose{R(280, 2, 40, 40), R(280, 46, 40, 40), R(614, 132, 80, 80)};
const Place kGalleryTopTab{R(6, 6, 84, 60), R(6, 6, 84, 60), R(12, 12, 190, 120)};
const Place kGalleryNewTab{R(90, 6, 84, 60), R(90, 6, 84, 60), R(202, 12, 190, 120)};
const Place kGalleryMyTab{R(174, 6, 60, 60), R(174, 6, 60, 60), R(392, 12, 130, 120)};
const Place kGalleryClose{R(255, 5, 60, 40), R(255, 5, 60, 40), R(643, 5, 120, 80)};
// The top list's first row, and its thumbnail, where the row's player shows once played.
const Place kGalleryFirstRow{R(0, 72, 320, 120), R(0, 72, 320, 120), R(0, 145, 768, 320)};
const Place kGalleryFirstThumb{R(10, 82, 100, 100), R(10, 82, 100, 100), R(10, 155, 300, 300)};
const Place kNewsMoreInfo{R(61, 384, 198, 42), R(61, 428, 198, 42), R(235, 673, 298, 78)};
const Place kPuzzleGalleryClose{R(280, 0, 40, 40), R(280, 0, 40, 40), R(688, 0, 80, 80)};
// The rate dialog's panel and its close.
const Place kRatePanel{R(11, 91, 298, 298), R(11, 135, 298, 298), R(86, 213, 596, 597)};
const Place kRateClose{R(271, 94, 38, 38), R(271, 138, 38, 38), R(601, 231, 80, 80)};
const Place kGridNext{R(247, 378, 60, 60), R(247, 422, 60, 60), R(544, 682, 120, 120)};
const Place kGridSecondTile{R(131, 103, 57, 57), R(131, 147, 57, 57), R(348, 318, 72, 72)};
const Place kGridSend{P(93, 106), P(93, 150), P(258, 334)};
const Place kGridClose{R(270, 12, 40, 40), R(270, 56, 40, 40), R(574, 202, 80, 80)};
const Place kChildModeSwitch{R(241, 49.5, 51, 31), R(241, 69.5, 51, 31), R(557, 311.5, 51, 31)};
const Place kAboutSettings{R(10, 95, 300, 50), R(10, 115, 300, 50), R(134, 377, 500, 90)};
const Place kSettingsBack{R(0, 0, 58, 44), R(0, 0, 58, 44), R(114, 202, 58, 44)};
const Place kAboutClose{R(280, 0, 40, 40), R(280, 0, 40, 40), R(574, 202, 80, 80)};
const Place kAboutToys{R(10, 155, 300, 90), R(10, 220, 300, 90), R(134, 432, 500, 100)};
const Place kAboutWebsite{R(10, 245, 300, 90), R(10, 310, 300, 90), R(134, 532, 500, 100)};
const Place kAboutHowToPlay{R(10, 335, 300, 90), R(10, 400, 300, 90), R(134, 632, 500, 100)};
const Place kPageClose{R(280, 0, 40, 40), R(280, 0, 40, 40), R(688, 0, 80, 80)};
const Place kStoreFirstPack{R(7, 54, 305, 120), R(7, 54, 305, 120), R(15, 112, 737, 274)};
const Place kStoreClose{R(276, 0, 44, 44), R(276, 0, 44, 44), R(681, 0, 87, 87)};
const Place kRewardBubble{R(40, 180, 240, 140), R(40, 224, 240, 140), R(144, 392, 480, 280)};
const Place kToiletRestart{R(2, 2, 40, 40), R(2, 2, 40, 40), R(16, 5, 80, 80)};
const Place kToiletClose{R(278, 7, 40, 40), R(278, 7, 40, 40), R(678, 10, 80, 80)};
// The toilet game's board: the paper left to pull (its left half) and the seconds left, which run
// only once the paper moves.
const Place kToiletBoard{R(61, 1, 198, 39), R(61, 1, 198, 39), R(185, 0, 398, 78)};
const Place kToiletDistance{R(61, 1, 99, 39), R(61, 1, 99, 39), R(185, 0, 199, 78)};
const Place kTimerClose{R(280, 0, 40, 40), R(280, 0, 40, 40), R(688, 0, 80, 80)};
// The toilet game's paper, pulled from the roll's top to the floor.
const Place kRollTop{P(160, 200), P(160, 240), P(384, 420)};
const Place kRollBottom{P(160, 420), P(160, 500), P(384, 950)};
// The age question's wheel over the share screen's panel, where the panel's buttons, a network's
// editor and its "posted" page show too; the middle of the wheel's chosen row (empty while no age
// is chosen) and the row under it.
const Place kAgeWheel{R(106, 132, 108, 160), R(106, 205, 108, 190), R(280, 385, 208, 253)};
const Place kAgeChosenRow{R(140, 196, 40, 32), R(140, 284, 40, 32), R(364, 496, 40, 32)};
const Place kAgeRowBelow{P(160, 244), P(160, 332), P(384, 544)};

// The settings (under the info screen's Settings; inside its sheet on the tablet): the two time
// rows, the value each shows, and the bar's title of the screen on top.
const Place kReminderTimeRow{R(0, 108, 320, 44), R(0, 108, 320, 44), R(114, 310, 540, 44)};
const Place kReminderTimeValue{R(10, 130, 80, 20), R(10, 130, 80, 20), R(124, 332, 100, 18)};
const Place kTimerIntervalRow{R(0, 152, 320, 44), R(0, 152, 320, 44), R(114, 354, 540, 44)};
const Place kTimerIntervalValue{R(10, 174, 80, 20), R(10, 174, 80, 20), R(124, 376, 100, 18)};
const Place kBarTitle{R(70, 0, 180, 44), R(70, 0, 180, 44), R(184, 202, 400, 44)};
// The time picker's hour column (pushed, or presented by the store, alike): the chosen hour, and
// the rows one and two hours on, which a drag brings to the chosen row.
const Place kChosenHour{R(30, 218, 60, 32), R(30, 218, 60, 32), R(180, 490, 70, 32)};
const Place kHourBelow{P(60, 266), P(60, 266), P(214, 538)};
const Place kTwoHoursBelow{P(60, 298), P(60, 298), P(214, 570)};
// The toothbrush timer's list of lengths: its second row, 01:00.
const Place kOneMinute{R(0, 107, 320, 44), R(0, 107, 320, 44), R(114, 308, 540, 44)};

// The store's list pulled to its end, and its last three entries then.
const Place kStoreListBottom{P(160, 460), P(160, 550), P(384, 1000)};
const Place kStoreListTop{P(160, 60), P(160, 60), P(384, 110)};
const Place kStoreList{R(0, 50, 320, 430), R(0, 50, 320, 518), R(0, 100, 768, 924)};
const Place kStoreThirdLast{R(7, 90, 306, 120), R(7, 178, 306, 120), R(15, 169, 737, 274)};
const Place kStoreSecondLast{R(7, 220, 306, 120), R(7, 308, 306, 120), R(15, 453, 737, 274)};
const Place kStoreLast{R(7, 350, 306, 120), R(7, 438, 306, 120), R(15, 738, 737, 274)};
// An alert in the middle of the screen.
const Place kAlert{R(40, 170, 240, 140), R(40, 214, 240, 140), R(264, 442, 240, 140)};
// A compose sheet's page under its bar: the whole screen on a phone, a form sheet on the tablet.
const Place kSheetPage{R(0, 44, 320, 120), R(0, 44, 320, 120), R(114, 246, 540, 120)};
// The Facebook dialog's page under its bar, and its Send below the friends.
const Place kDialogPage{R(0, 44, 320, 200), R(0, 44, 320, 200), R(0, 44, 768, 200)};
const Place kDialogSend{P(160, 204), P(160, 204), P(384, 204)};

// The update banner below the house banner, and its Update Now.
const Place kUpdateBanner{R(0, 50, 320, 90), R(0, 50, 320, 90), R(0, 90, 768, 180)};
const Place kUpdateNow{R(110, 100, 100, 40), R(110, 100, 100, 40), R(284, 190, 200, 80)};
// The puzzle gallery's share button.
const Place kPuzzleShare{R(5, 3, 50, 50), R(5, 3, 50, 50), R(17, 4, 50, 50)};
// The puzzle gallery's next page arrow, its page's picture and the picture's middle part.
const Place kPuzzleNext{R(273, 436, 40, 40), R(273, 523, 40, 40), R(684, 956, 60, 60)};
const Place kPuzzlePicture{R(10, 45, 300, 300), R(10, 85, 300, 300), R(66, 84, 634, 634)};
const Place kPuzzleMiddlePart{R(115, 150, 90, 90), R(115, 190, 90, 90), R(285, 303, 196, 196)};
// The button under a gallery page's picture: PLAY, or UNLOCK on the picture in progress (UNLOCK
// ALL on those after it).
const Place kPuzzlePageButton{R(70, 396, 180, 40), R(70, 458, 180, 40), R(204, 873, 360, 50)};
// The purchase screen the unlock question opens: its third entry, 50 toothpastes (the unlock of
// every picture comes first).
const Place kPurchaseFifty{R(7, 314, 305, 120), R(7, 314, 305, 120), R(15, 680, 737, 274)};
// The jigsaw game: the first piece on the shelf, the picture whose sixteen places the pieces take,
// the unlock question's YES over it, and the game's close.
const Place kJigsawFirstPiece{P(40, 422), P(40, 464), P(96, 883)};
const Place kJigsawPicture{R(10, 42, 300, 300), R(10, 84, 300, 300), R(64, 83, 640, 640)};
const Place kJigsawYes{P(211.5, 293.5), P(211.5, 337.5), P(493.5, 621.5)};
const Place kJigsawClose{R(276, 0, 44, 44), R(276, 0, 44, 44), R(688, 0, 80, 80)};

// ---- the table

// A tap at the centre of the place, a drag from it, a finger held on it (for the row's hold), taps
// on it every 0.4 s for the row's hold (for a screen whose control answers only from a moment the
// script cannot know to the tick), a tap at the centre of the visible button with the row's title
// (an alert's buttons, whose place is the alert's), either tap followed by a wait for the
// background work it starts (a conversion, an upload, a picture cut into pieces: the clock stands
// still meanwhile), a jigsaw solved by trying (below), or no touch.
enum class Gesture { tap, tapAndWait, drag, hold, taps, title, titleAndWait, solve, none };

// Gesture::solve: the piece first on the shelf (the row's place) is dragged onto each of the
// sixteen places of the picture (the row's dragTo) in turn, every place again while pieces are
// left, for the row's hold; the script cannot see which piece is first. A wrong place sends the
// piece back; the right one keeps it and brings the next. Between two tries a tap lands where the
// unlock question shows its YES once the last piece is in (the row's `between`): the question
// comes 4.7 s after the start of the last piece's try, so 0.2 s into a try, and the tap answers it
// before the next try begins (a drag begun on the question would decline it). Without the
// question the tap falls on the picture, where a tap does nothing.
constexpr int kJigsawPieces = 16;
constexpr int kJigsawTries = kJigsawPieces * 16; // each piece tried on at most every place
constexpr double kJigsawTry = 0.9;
constexpr double kJigsawTryDrag = 0.3;
constexpr double kJigsawTryYes = 0.8;

// What the screenshots must show once the control was touched.
enum class Sees {
    newScreen, // another screen or overlay covers the scene: most of the picture changes
    change,    // the area given (or the whole picture) changes
    text,      // the text in the area given changes, point by point (a digit's strokes are thin)
    reset,     // the area given changes back to how it showed when its screen opened
    animation, // the kitten moves and its sound plays
    held,      // a sound plays on as long as the finger stays
    scene,     // the scene is back with its care buttons as they stood (and the area given changed since
               // the user left it); a poke then plays its animation
    nothing,   // nothing opens: the picture stays as it was
    back,      // the screen the user left for this one is back, and the area given (if any) shows, point by
               // point, what changed since the user left it
};

struct Row {
    const char* control;
    const char* on; // "scene" or the screen the control belongs to
    Place where;    // the control; empty for a screen that closes by itself
    const char* must;
    Sees sees;
    Place area{};                // Sees::change: where (empty: the whole picture)
    double settle = 1.5;         // seconds from the touch to the "after" picture
    double dwell = 4.0;          // seconds from the touch to the next row
    const char* event = nullptr; // "Name" or "Name key=value" the analytics log must hold ("#": a number,
                                 // "*end": any value ending so)
    const char* opens = nullptr; // part of an address the app must open
    Gesture gesture = Gesture::tap;
    Place dragTo{};
    const char* coveredBy = nullptr; // not touched here: the suite that covers it, and why
    double hold = 0.15;              // seconds a drag or a held finger lasts
    Place between{};                 // Gesture::solve: tapped between the tries
};

// The launch's two screens closed, and the store opened and pulled to its end, as most tables start.
// clang-format off
const Row kCloseWheel{"close", "daily wheel (at launch)", kWheelClose, "closes the wheel; the news waiting shows",
                      Sees::change, kWheelClose, 1.0, 2.5, "WheelOfFortune dailyReward=close"};
const Row kCloseNews{"close", "news (at launch)", kNewsClose, "closes the news", Sees::scene, {}, 1.0, 3.0,
                     "NewsScreen selected=close qzpuppy"};
const Row kOpenStore{"store button", "scene", kStore, "opens the store", Sees::change, kStoreList, 1.5, 2.5};
const Row kPullStoreList{"the list", "store", kStoreListBottom, "pulls the list to its end", Sees::change, kStoreList,
                         1.5, 2.0, nullptr, nullptr, Gesture::drag, kStoreListTop, nullptr, 0.3};
// A recording made from the scene and the age question of a sharing service, as the sharing tables go.
const Row kStartRecording{"record button", "scene", kRecord, "starts a recording: the button blinks", Sees::change,
                          kRecord, 1.2, 6.0};
const Row kEndRecording{"record button", "scene", kRecord, "ends the recording and opens the share screen",
                        Sees::newScreen, {}, 2.0, 3.0, "VideoRecording"};
const Row kAgeTo99{"the age wheel", "age question", kAgeChosenRow, "turns to 99 in its chosen row", Sees::text,
                   kAgeChosenRow, 0.8, 1.2, nullptr, nullptr, Gesture::drag, kAgeRowBelow, nullptr, 0.3};
// clang-format on

// The second launch, in order. The wheel is due (the prize lists came with the first launch's
// grid) and the news item waits; the banner comes before the first purchase, which removes it.
// clang-format off
const Row kRows[] = {
    {"close", "daily wheel (at launch)", kWheelClose, "closes the wheel; the news waiting shows", Sees::change,
     {}, 1.0, 2.5, "WheelOfFortune dailyReward=close"},
    {"close", "news (at launch)", kNewsClose, "closes the news", Sees::scene, {}, 1.0, 3.0,
     "NewsScreen selected=close qzpuppy"},
    // the touch zones
    {"head zone", "scene", kHead, "the head poke plays", Sees::animation, {}, 0.5, 4.5},
    {"body zone", "scene", kBody, "the body poke plays", Sees::animation, {}, 0.5, 4.5},
    {"left foot zone", "scene", kLeftFoot, "the foot poke plays", Sees::animation, {}, 0.5, 4.5},
    {"right foot zone", "scene", kRightFoot, "the foot poke plays", Sees::animation, {}, 0.5, 4.5},
    // recording and sharing
    {"record button", "scene", kRecord, "starts a recording: the button blinks", Sees::change, kRecord, 1.2, 4.0},
    {"record button", "scene", kRecord, "ends the recording and opens the share screen", Sees::newScreen, {},
     2.0, 3.0, "VideoRecording"},
    {"Play", "share screen", {}, "replays the recording", Sees::newScreen, {}, 1.0, 1.5, nullptr, nullptr,
     Gesture::title},
    {"stop", "replay", kReplayStop, "stops the replay; the share screen is back", Sees::newScreen, {}, 1.0, 2.0},
    {"close", "share screen", kShareClose, "closes the share screen", Sees::scene, {}, 1.5, 4.5},
    // the video gallery
    {"video gallery button", "scene", kVideoGallery, "opens the video gallery", Sees::newScreen, {}, 1.5, 2.5},
    // (a tab shows as chosen)
    {"New tab", "video gallery", kGalleryNewTab, "shows the new videos", Sees::change, kGalleryNewTab, 1.0, 2.0},
    {"heart tab", "video gallery", kGalleryMyTab, "shows the user's liked videos", Sees::change, kGalleryMyTab, 1.0,
     2.0},
    {"Top tab", "video gallery", kGalleryTopTab, "shows the top videos", Sees::change, kGalleryTopTab, 1.0, 2.0},
    {"first video", "video gallery", kGalleryFirstRow, "plays in its row: the player covers the thumbnail",
     Sees::change, kGalleryFirstThumb, 1.5, 2.5},
    // (the gallery counts the videos viewed when it closes)
    {"save (close)", "video gallery", kGalleryClose, "closes the gallery", Sees::scene, {}, 1.5, 4.5,
     "VideoGallery views=1-5"},
    // the cross-promotion grid
    {"grid button", "scene", kGrid, "opens the grid", Sees::newScreen, {}, 1.5, 2.5, "GridShow"},
    {"next page arrow", "grid", kGridNext, "shows the next page", Sees::change, {}, 1.0, 2.0,
     "GridPageShown group=g2"},
    {"close", "grid", kGridClose, "closes the grid", Sees::scene, {}, 1.5, 4.5, "GridClose"},
    // this app's own tile offers to tell a friend by mail
    {"grid button", "scene", kGrid, "opens the grid again", Sees::newScreen, {}, 1.5, 2.5, "GridShow"},
    {"Send", "grid", kGridSend, "opens the tell-a-friend mail", Sees::newScreen, {}, 1.5, 2.5, "GridTellAFriend"},
    {"Send", "mail sheet", {}, "sends the mail; the grid shows under the sent alert", Sees::change, kGridNext, 1.5,
     2.5, "GridTellAFriendEmailSent", nullptr, Gesture::title},
    {"OK", "mail sent alert", {}, "closes the alert; the grid is back", Sees::change, kGridNext, 1.0, 2.0, nullptr,
     nullptr, Gesture::title},
    {"close", "grid", kGridClose, "closes the grid", Sees::scene, {}, 1.5, 4.5, "GridClose"},
    {"grid button", "scene", kGrid, "opens the grid again", Sees::newScreen, {}, 1.5, 2.5, "GridShow"},
    {"second tile", "grid", kGridSecondTile, "opens that app's store page and leaves the grid", Sees::scene, {},
     1.5, 4.5, "GridIconClicked", "/store/app?ID=101"},
    // the info screen
    {"info button", "scene", kInfo, "opens the info screen", Sees::newScreen, {}, 1.5, 2.5},
    {"Child Mode switch", "info screen", kChildModeSwitch, "turns child mode on", Sees::change, kChildModeSwitch,
     1.0, 2.0},
    {"Child Mode switch", "info screen", kChildModeSwitch, "turns child mode off again", Sees::change,
     kChildModeSwitch, 1.0, 2.0},
    // (the settings' list covers the info screen's rows)
    {"Settings", "info screen", kAboutSettings, "opens the settings", Sees::change, kAboutSettings, 1.5, 2.5},
    {"Back", "settings", kSettingsBack, "back to the info screen", Sees::change, kAboutSettings, 1.5, 2.5},
    {"close", "info screen", kAboutClose, "closes the info screen", Sees::scene, {}, 1.5, 4.5,
     "AboutScreen clicked=close"},
    {"info button", "scene", kInfo, "opens the info screen again", Sees::newScreen, {}, 1.5, 2.5},
    // (a page covers the info screen's rows)
    {"Toys", "info screen", kAboutToys, "opens the toys page", Sees::change, kAboutToys, 1.5, 2.5},
    {"close", "toys page", kPageClose, "closes the page and the info screen", Sees::scene, {}, 1.5, 4.5},
    {"info button", "scene", kInfo, "opens the info screen again", Sees::newScreen, {}, 1.5, 2.5},
    {"My website", "info screen", kAboutWebsite, "opens the website page", Sees::change, kAboutToys, 1.5, 2.5},
    {"close", "website page", kPageClose, "closes the page and the info screen", Sees::scene, {}, 1.5, 4.5},
    {"info button", "scene", kInfo, "opens the info screen again", Sees::newScreen, {}, 1.5, 2.5},
    {"How to play", "info screen", kAboutHowToPlay, "opens the how-to-play page", Sees::change, kAboutToys, 1.5,
     2.5},
    {"close", "how-to-play page", kPageClose, "closes the page and the info screen", Sees::scene, {}, 1.5, 4.5},
    // the toilet game; closing it brings the news alert the grid offers
    {"toilet button", "scene", kToilet, "opens the toilet game", Sees::newScreen, {}, 1.5, 2.5},
    {"paper roll", "toilet game", kRollTop, "a pull unrolls paper: less is left", Sees::change, kToiletDistance,
     0.8, 2.0, nullptr, nullptr, Gesture::drag, kRollBottom},
    {"restart", "toilet game", kToiletRestart, "starts the game again with a full roll and the whole time",
     Sees::reset, kToiletBoard, 1.0, 2.0},
    {"close", "toilet game", kToiletClose, "closes the game; the news alert follows", Sees::change, kToiletClose,
     1.5, 2.5},
    {"NO", "news alert", {}, "closes the alert", Sees::scene, {}, 1.5, 4.5, nullptr, nullptr, Gesture::title},
    // the daily wheel from its button: a spin uses the day's reward, and the button goes
    {"wheel button", "scene", kWheel, "opens the daily wheel", Sees::newScreen, {}, 1.5, 2.5},
    // (a tap on the ring spins for 18 to 19.5 s; the result popup comes 19.2 to 20.6 s after the tap
    // and plays to its end by 21.8 s, and the wheel would close itself 5 s after it came: touches
    // on the wheel from 19.8 to 22.2 s close it once the popup has played, at least 1.4 s before it
    // could close itself; the toothpaste won shows on the store button's count)
    {"the wheel's ring", "daily wheel", kWheelRing, "spins the wheel", Sees::change, kWheelDisc, 1.0, 19.8},
    {"the wheel", "daily wheel (its result shown)", kWheel, "closes the wheel once its result popup has played",
     Sees::scene, kStoreCount, 3.0, 6.0, "WheelOfFortune dailyReward=#", nullptr, Gesture::taps, {}, nullptr, 2.4},
    {"wheel button (spun)", "scene", kWheel, "is gone: nothing opens", Sees::nothing, {}, 1.0, 2.0},
    // the toothbrush timer, from the stopwatch and from the house banner
    {"stopwatch", "scene", kStopwatch, "starts the timed brushing", Sees::newScreen, {}, 1.5, 2.5},
    {"close", "toothbrush timer", kTimerClose, "ends the timed brushing", Sees::scene, {}, 1.5, 4.5},
    {"house banner", "scene", kBanner, "starts the timed brushing it invites to", Sees::newScreen, {}, 1.5, 2.5},
    {"close", "toothbrush timer", kTimerClose, "ends the timed brushing", Sees::scene, {}, 1.5, 4.5},
    // the puzzle: at its start its first tap plays the tutorial movie, which ends by itself
    {"puzzle button", "scene", kPuzzle, "plays the puzzle tutorial", Sees::newScreen, {}, 1.5, 7.0},
    {"(the movie's end)", "puzzle tutorial", {}, "the tutorial closes by itself", Sees::scene, {}, 0.0, 3.5,
     nullptr, nullptr, Gesture::none},
    // the care buttons
    {"shower button", "scene", kShower, "the shower runs", Sees::animation, {}, 1.0, 5.0},
    {"shower zone", "scene", kShowerZone, "the shower runs", Sees::animation, {}, 1.0, 5.0},
    // (a tap dries for about 1.5 s: the zone is touched while the dryer still runs)
    {"hair dryer button", "scene", kDryer, "the hair dryer runs", Sees::animation, {}, 1.0, 1.0},
    {"hair dryer zone", "scene", kDryerZone, "keeps the dryer running while the finger stays", Sees::held, {},
     1.0, 5.5, nullptr, nullptr, Gesture::hold, {}, nullptr, 3.0},
    {"toothbrush button", "scene", kToothbrush, "the brushing starts", Sees::animation, {}, 0.5, 4.0},
    {"body zone", "scene", kBody, "ends the brushing; the poke plays", Sees::animation, {}, 0.6, 4.5},
    // the store: a bought pack closes it and the reward bubble shows the toothpaste
    {"store button", "scene", kStore, "opens the store", Sees::newScreen, {}, 1.5, 2.5},
    {"first pack", "store", kStoreFirstPack, "buys the pack; the store closes under the reward bubble",
     Sees::change, kRewardBubble, 2.5, 3.0, "InAppPurchaseCompleted"},
    // (the pack says "+ NO ADS": the banner has gone when the scene is back)
    {"reward bubble", "scene", kRewardBubble, "closes the bubble; the pack took the ads away", Sees::scene, kBanner,
     1.0, 4.5, "AdsRemoved"},
    {"store button", "scene", kStore, "opens the store again", Sees::newScreen, {}, 1.5, 2.5},
    {"close", "store", kStoreClose, "closes the store", Sees::scene, {}, 1.5, 4.5},
    // opened from here, played through in the suites that follow them to their end
    {"Photos", "share screen", {}, "saves the video to the album", Sees::change, {}, 0, 0, nullptr, nullptr,
     Gesture::none, {}, "share-screen: the photo-album flow (tests/e2e)"},
    {"Mail", "share screen", {}, "opens the mail composer", Sees::newScreen, {}, 0, 0, nullptr, nullptr,
     Gesture::none, {}, "video-flows, and controls-e2e in tests/e2e/fullscreen: the sheet's Send and Cancel"},
    {"YouTube", "share screen", {}, "signs in and uploads", Sees::newScreen, {}, 0, 0, nullptr, nullptr,
     Gesture::none, {}, "youtube: the upload against the fake video host"},
    {"other packs", "store", {}, "buy their packs", Sees::change, {}, 0, 0, nullptr, nullptr, Gesture::none, {},
     "shop, productshop: every entry of the store"},
    {"Gift", "grid", {}, "gifts a priced app", Sees::newScreen, {}, 0, 0, nullptr, nullptr, Gesture::none, {},
     "the news day's table below (the demo grid's own app is free: its tile offers Send)"},
    // shown only with a rewarded video ready, or without action
    {"video ad button", "scene", kVideoAd, "plays a rewarded video", Sees::newScreen, {}, 0, 0, nullptr, nullptr,
     Gesture::none, {}, "controls-e2e, tests/e2e/fullscreen: shown only with a video ready (--ad-sim)"},
    {"toothbrush zone", "scene", kToothbrushZone, "nothing (no action)", Sees::nothing, {}, 0, 0, nullptr,
     nullptr, Gesture::none, {}, "character: the scene attaches no action to it"},
};
// clang-format on

// The same day of a new user with the ad networks filling: MoPub's banner at the top, and a Vungle
// video ready, which the scene's own video button offers (the demo grid pays 4 toothpastes).
constexpr const char* kAdSim =
    R"({"mopub": ["fill@1", "fill@1", "fill@1"], "vungle": ["fill@1", "play=5"], "reachability": "wifi"})";
// clang-format off
const Row kAdRows[] = {
    {"close", "daily wheel (at launch)", kWheelClose, "closes the wheel; the news waiting shows", Sees::change,
     kWheelClose, 1.0, 2.5, "WheelOfFortune dailyReward=close"},
    {"close", "news (at launch)", kNewsClose, "closes the news", Sees::scene, {}, 1.0, 3.0,
     "NewsScreen selected=close qzpuppy"},
    {"MoPub banner", "scene", kBanner, "opens the network's page", Sees::newScreen, {}, 1.5, 2.5},
    {"Close", "banner page", {}, "closes the page", Sees::scene, {}, 1.5, 4.5, nullptr, nullptr, Gesture::title},
    {"video ad button", "scene", kVideoAd, "plays the ready video", Sees::newScreen, {}, 1.5, 7.5},
    // (the video closes itself at its end and pays: the reward bubble shows the toothpaste)
    {"reward bubble", "scene", kRewardBubble, "closes the bubble; the count shows the pay", Sees::scene, kStoreCount,
     1.0, 4.5},
};
// clang-format on

// The same day of a user who has finished a puzzle (so the puzzle button opens the gallery), who
// follows the news instead of closing it, and whose grid puts a price on this app (its own tile
// offers Gift).
// clang-format off
const Row kNewsRows[] = {
    {"close", "daily wheel (at launch)", kWheelClose, "closes the wheel; the news waiting shows", Sees::change,
     kWheelClose, 1.0, 2.5, "WheelOfFortune dailyReward=close"},
    {"More info", "news (at launch)", kNewsMoreInfo, "opens the news' app in the store and closes the news",
     Sees::scene, {}, 1.5, 4.5, "NewsScreen selected=download qzpuppy", "/store/app?ID=101"},
    {"puzzle button", "scene", kPuzzle, "opens the puzzle gallery", Sees::newScreen, {}, 2.5, 3.5},
    // (a user who has revealed parts and not rated yet is asked on leaving the gallery)
    {"close", "puzzle gallery", kPuzzleGalleryClose, "asks to rate the app: the rate dialog shows", Sees::change,
     kRatePanel, 1.5, 2.5},
    {"close", "rate dialog", kRateClose, "closes the dialog and the gallery", Sees::scene, {}, 1.5, 4.5,
     "Rate2RatingScr action=close"},
    {"grid button", "scene", kGrid, "opens the grid", Sees::newScreen, {}, 1.5, 2.5, "GridShow"},
    {"Gift", "grid", kGridSend, "opens this app's gift page in the store; the grid stays", Sees::nothing, {}, 1.5,
     2.5, "GridIconClicked GridGiftAnApp=qztuftin", "/gift"},
    {"close", "grid", kGridClose, "closes the grid", Sees::scene, {}, 1.5, 4.5, "GridClose"},
};
// clang-format on

// The same day of a user who has finished the first puzzle and revealed all but the middle part of
// the next: the gallery opens at the finished one, its arrow leads to the picture in progress,
// whose UNLOCK asks to pay 2 toothpastes; NO keeps it as it was, YES pays and shows it whole.
// clang-format off
const Row kUnlockRows[] = {
    kCloseWheel,
    kCloseNews,
    {"puzzle button", "scene", kPuzzle, "opens the puzzle gallery at the finished picture", Sees::newScreen, {}, 2.5,
     3.5},
    {"next page arrow", "puzzle gallery", kPuzzleNext, "shows the picture in progress", Sees::change, kPuzzlePicture,
     1.5, 2.5},
    {"UNLOCK", "puzzle gallery", kPuzzlePageButton, "asks whether to unlock the picture", Sees::change,
     kPuzzlePicture, 1.0, 1.5},
    {"NO", "unlock question", {}, "declines: the picture in progress is back as it was", Sees::back, {}, 1.0, 1.5,
     nullptr, nullptr, Gesture::title},
    {"UNLOCK", "puzzle gallery", kPuzzlePageButton, "asks again", Sees::change, kPuzzlePicture, 1.0, 1.5},
    {"YES", "unlock question", {}, "pays and unlocks: the picture's last part shows", Sees::change,
     kPuzzleMiddlePart, 2.0, 3.0, "UnlockPuzzle where=gallery", nullptr, Gesture::title},
    // (a user who has revealed parts and not rated yet is asked on leaving the gallery)
    {"close", "puzzle gallery", kPuzzleGalleryClose, "asks to rate the app: the rate dialog shows", Sees::change,
     kRatePanel, 1.5, 2.5},
    {"close", "rate dialog", kRateClose, "closes the dialog and the gallery", Sees::scene, {}, 1.5, 4.5,
     "Rate2RatingScr action=close"},
};
// clang-format on

// The other ways to unlock: the gallery's UNLOCK ALL on a picture after the one in progress, the
// question's YES with too little toothpaste (the purchase screen, closed by its close and then
// buying), the same YES offline, and the jigsaw game's question once its pictures are played. The
// first three on the day of a user who has finished the first picture; the question's price is 18
// when nothing of the picture in progress shows.
// clang-format off
const Row kOpenGallery{"puzzle button", "scene", kPuzzle, "opens the puzzle gallery at the finished picture",
                       Sees::newScreen, {}, 2.5, 3.5};
const Row kNextPicture{"next page arrow", "puzzle gallery", kPuzzleNext, "shows the picture in progress",
                       Sees::change, kPuzzlePicture, 1.5, 2.5};
const Row kAskToUnlock{"UNLOCK", "puzzle gallery", kPuzzlePageButton, "asks whether to pay 18 toothpastes for it",
                       Sees::change, kPuzzlePicture, 1.0, 1.5};
// (a user who has revealed parts and not rated yet is asked on leaving the gallery)
const Row kCloseGallery{"close", "puzzle gallery", kPuzzleGalleryClose, "asks to rate the app: the rate dialog shows",
                        Sees::change, kRatePanel, 1.5, 2.5};
const Row kCloseRating{"close", "rate dialog", kRateClose, "closes the dialog and the gallery", Sees::scene, {}, 1.5,
                       4.5, "Rate2RatingScr action=close"};
const Row kUnlockAllRows[] = {
    kCloseWheel, kCloseNews,
    kOpenGallery,
    kNextPicture,
    // (UNLOCK ALL shows on the pictures after the one in progress)
    {"next page arrow", "puzzle gallery", kPuzzleNext, "shows the picture after it, which offers UNLOCK ALL",
     Sees::change, kPuzzlePageButton, 1.5, 2.5},
    {"UNLOCK ALL", "puzzle gallery", kPuzzlePageButton, "opens the purchase screen, which buys the unlock at once",
     Sees::newScreen, {}, 0.5, 1.0},
    {"(the purchase's end)", "purchase screen", {}, "the unlock is bought: the screen closes, the picture shows whole",
     Sees::change, kPuzzlePicture, 2.5, 3.5, "InAppPurchaseCompleted purchaseItem=*unlockallpuzzles", nullptr,
     Gesture::none},
    kCloseGallery,
    kCloseRating,
};

const Row kShortOfToothpasteRows[] = {
    kCloseWheel,
    kCloseNews,
    kOpenGallery,
    kNextPicture,
    kAskToUnlock,
    {"YES", "unlock question", {}, "too little toothpaste: the purchase screen opens", Sees::newScreen, {}, 1.5, 2.0,
     nullptr, nullptr, Gesture::title},
    {"close", "purchase screen", kStoreClose, "closes the screen and the question: the picture shows as it was",
     Sees::change, kPuzzlePicture, 1.5, 2.5},
    {"UNLOCK", "puzzle gallery", kPuzzlePageButton, "asks again", Sees::change, kPuzzlePicture, 1.0, 1.5},
    {"YES", "unlock question", {}, "the purchase screen opens again", Sees::newScreen, {}, 1.5, 2.0, nullptr, nullptr,
     Gesture::title},
    {"50 toothpastes", "purchase screen", kPurchaseFifty,
     "buys them: the screen closes, 18 pay for the picture, which shows whole", Sees::change, kPuzzlePicture, 3.0, 4.0,
     "UnlockPuzzle toothpastes=18"},
    kCloseGallery,
    {"close", "rate dialog", kRateClose, "closes the dialog and the gallery: the reward bubble shows the 50 bought",
     Sees::change, kRewardBubble, 1.5, 2.5, "Rate2RatingScr action=close"},
    {"reward bubble", "scene", kRewardBubble, "closes the bubble; the count shows what the unlock left",
     Sees::scene, kStoreCount, 1.0, 4.5},
};

const Row kOfflineUnlockRows[] = {
    kCloseWheel,
    kCloseNews,
    kOpenGallery,
    kNextPicture,
    kAskToUnlock,
    {"YES", "unlock question", {}, "too little toothpaste and no connection: an alert says so", Sees::change, kAlert,
     1.0, 1.5, nullptr, nullptr, Gesture::title},
    {"OK", "no-connection alert", {}, "closes the alert: the question is still there", Sees::change, kAlert, 1.0, 1.5,
     nullptr, nullptr, Gesture::title},
    {"NO", "unlock question", {}, "declines: the picture shows as it was", Sees::change, kPuzzlePicture, 1.0, 1.5,
     nullptr, nullptr, Gesture::title},
    // (offline the rate dialog is not offered)
    {"close", "puzzle gallery", kPuzzleGalleryClose, "closes the gallery", Sees::scene, {}, 1.5, 4.5},
};

// A user in child mode with toothpaste enough for the picture in progress and not for the one after
// it, who plays the finished picture: the question comes once.
const Row kJigsawRows[] = {
    kCloseWheel,
    kCloseNews,
    kOpenGallery,
    {"PLAY", "puzzle gallery", kPuzzlePageButton, "opens the jigsaw game: the pieces lie on the shelf",
     Sees::newScreen, {}, 1.5, 2.0, nullptr, nullptr, Gesture::tapAndWait},
    {"the pieces", "jigsaw game", kJigsawFirstPiece,
     "each put in its place; the picture whole, the question comes, its YES pays and the unlocked picture is played",
     Sees::change, kJigsawPicture, kJigsawTries * kJigsawTry + 1.0, kJigsawTries * kJigsawTry + 2.0,
     "UnlockPuzzle where=game", nullptr, Gesture::solve, kJigsawPicture, nullptr, kJigsawTries * kJigsawTry, kJigsawYes},
    {"close", "jigsaw game", kJigsawClose, "closes the game, and the gallery behind it asks to rate the app",
     Sees::change, kRatePanel, 2.0, 3.0, "PuzzleGame"},
    kCloseRating,
};
// clang-format on

// The same day of a user who has finished a puzzle, whose device holds a Twitter, a Facebook and a
// Sina Weibo account, and whose grid announces an update and lists Renren for videos and Sina
// Weibo and Renren for pictures; the fake services take the uploads. Twitter asks the age and the
// video host's terms first; both are remembered for the second tweet, whose sheet is cancelled,
// and for the other destinations.
constexpr const char* kSocialSim =
    R"({"accounts": {"twitter": [{"userName": "kit", "token": "tk", "secret": "ts"}],
        "facebook": [{"userName": "kit", "token": "fbt"}], "sinaWeibo": [{"userName": "kit", "token": "swt"}]},
        "twitterConsumer": {"key": "ck", "secret": "cs"}})";
// What the demo grid's texts become for that day.
const std::pair<const char*, const char*> kSocialGrid[] = {
    {R"("checkReward")", R"("updateUrl": "{base}/store/app?ID=100", "checkReward")"},
    {R"("iosVideoShare": ["PHOTOS", "MAIL", "FB", "TW", "YT"])",
     R"("iosVideoShare": ["PHOTOS", "MAIL", "FB", "TW", "YT", "RR"])"},
    {R"("iosImageShare": ["MAIL", "PHOTOS"])", R"("iosImageShare": ["MAIL", "PHOTOS", "SW", "RR"])"},
};
// clang-format off
const Row kSocialRows[] = {
    {"close", "daily wheel (at launch)", kWheelClose, "closes the wheel; the news waiting shows", Sees::change,
     kWheelClose, 1.0, 2.5, "WheelOfFortune dailyReward=close"},
    {"close", "news (at launch)", kNewsClose, "closes the news", Sees::scene, {}, 1.0, 3.0,
     "NewsScreen selected=close qzpuppy"},
    // (the update banner has slid in over the scene's top buttons as the news closed)
    {"Update Now", "update banner", kUpdateNow, "opens the update's store page and takes the banner away",
     Sees::change, kUpdateBanner, 1.0, 2.0, nullptr, "/store/app?ID=100"},
    kStartRecording,
    kEndRecording,
    {"Twitter", "share screen", {}, "asks the age: the wheel of ages shows", Sees::change, kAgeWheel, 1.0, 1.5,
     "ShareMenuClicked video=twitterTwitVid", nullptr, Gesture::title},
    kAgeTo99,
    // (the video is converted meanwhile; the next row taps the question's I Agree)
    {"OK", "age question", {}, "takes the age: the video host's terms are asked", Sees::change, kAgeWheel, 1.0,
     1.5, nullptr, nullptr, Gesture::titleAndWait},
    {"I Agree", "terms question", {}, "uploads the video; the tweet sheet shows", Sees::newScreen, {}, 1.2, 1.8,
     nullptr, nullptr, Gesture::titleAndWait},
    {"Send", "tweet sheet", {}, "tweets; the share screen says so", Sees::newScreen, {}, 1.2, 2.0,
     "ShareMenuCompleted video=twitterTwitVid", nullptr, Gesture::title},
    {"close", "tweeted page", kShareClose, "asks to rate the app: the rate dialog shows", Sees::change, kRatePanel,
     1.2, 2.0},
    {"close", "rate dialog", kRateClose, "closes the dialog: the share screen's buttons are back", Sees::change,
     kRatePanel, 1.2, 2.0, "Rate2RatingScr action=close"},
    // (the age is remembered: the editor comes at once)
    {"Facebook", "share screen", {}, "opens the Facebook editor over the buttons", Sees::change, kAgeWheel, 1.2,
     2.0, "ShareMenuClicked video=facebookIos6", nullptr, Gesture::titleAndWait},
    {"Upload to Facebook", "Facebook editor", {}, "posts the video; the share screen says so", Sees::change,
     kAgeWheel, 1.2, 2.0, "ShareMenuCompleted video=facebookIos6", nullptr, Gesture::titleAndWait},
    {"close", "posted page", kShareClose, "the share screen's buttons are back", Sees::change, kAgeWheel, 1.2,
     2.0},
    // (the terms are remembered too)
    {"Twitter", "share screen", {}, "uploads the video again; the tweet sheet shows", Sees::newScreen, {}, 1.2, 2.0,
     "ShareMenuClicked video=twitterTwitVid", nullptr, Gesture::titleAndWait},
    {"Cancel", "tweet sheet", {}, "closes the sheet without a tweet: the share screen is back", Sees::newScreen,
     {}, 1.2, 2.0, nullptr, nullptr, Gesture::title},
    // (Renren signs in on its own page, which the fake answers at once, then uploads)
    {"Renren", "share screen", {}, "opens the Renren editor over the buttons", Sees::change, kAgeWheel, 1.2, 2.0,
     "ShareMenuClicked video=renren", nullptr, Gesture::titleAndWait},
    {"Upload to Renren", "Renren editor", {}, "signs in and uploads the video; the share screen says so",
     Sees::change, kAgeWheel, 1.2, 2.0, "ShareMenuCompleted video=renren", nullptr, Gesture::titleAndWait},
    {"close", "uploaded page", kShareClose, "the share screen's buttons are back", Sees::change, kAgeWheel, 1.2,
     2.0},
    {"close", "share screen", kShareClose, "closes the share screen", Sees::scene, {}, 1.5, 4.5,
     "ShareMenuClicked video=close"},
    // the store's invite of Facebook friends: the dialog's friend list and its Send
    {"store button", "scene", kStore, "opens the store", Sees::change, kStoreList, 1.5, 2.5},
    {"the list", "store", kStoreListBottom, "pulls the list to its end", Sees::change, kStoreList, 1.5, 2.0,
     nullptr, nullptr, Gesture::drag, kStoreListTop, nullptr, 0.3},
    {"invite entry", "store", kStoreThirdLast, "opens the invite dialog: the friends show", Sees::change,
     kDialogPage, 1.5, 2.0},
    {"Send", "invite dialog", kDialogSend, "invites both friends: the dialog closes", Sees::change, kDialogPage,
     1.5, 2.0},
    {"close", "store", kStoreClose, "closes the store: the reward bubble shows the friends' toothpaste",
     Sees::change, kRewardBubble, 1.5, 2.5},
    {"reward bubble", "scene", kRewardBubble, "closes the bubble; the count shows the toothpaste", Sees::scene,
     kStoreCount, 1.0, 4.5},
    // the finished puzzle's picture to Sina Weibo
    {"puzzle button", "scene", kPuzzle, "opens the puzzle gallery", Sees::newScreen, {}, 2.5, 3.5},
    {"share", "puzzle gallery", kPuzzleShare, "offers the picture's destinations", Sees::change, kAgeWheel, 1.5,
     2.0},
    {"Sina Weibo", "share screen (picture)", {}, "opens the Sina Weibo sheet", Sees::change, kSheetPage, 1.2, 2.0,
     "ShareMenuClicked image=sinaWeibo", nullptr, Gesture::titleAndWait},
    {"Send", "Sina Weibo sheet", {}, "posts the picture: the share screen is back", Sees::change, kSheetPage, 1.2,
     2.0, "ShareMenuCompleted image=sinaWeibo", nullptr, Gesture::titleAndWait},
    {"close", "share screen (picture)", kShareClose, "closes the share screen: the gallery is back", Sees::change,
     kAgeWheel, 1.5, 2.0},
    {"close", "puzzle gallery", kPuzzleGalleryClose, "closes the gallery", Sees::scene, {}, 1.5, 4.5},
};
// clang-format on

// The same day of a new user who sets the settings' two times, subscribes to the newsletter from
// the store (the server knows the subscription at its first check), takes the store's daily
// reminder at a time of the picker, and buys the unlock of the puzzles, which the store then
// restores. The times: the settings' picker turns 7 PM two hours on; the store's picker, cancelled
// after two hours more, shows 9 PM again and is saved an hour back, at 8 PM.
// clang-format off
const Row kStoreRows[] = {
    {"close", "daily wheel (at launch)", kWheelClose, "closes the wheel; the news waiting shows", Sees::change,
     kWheelClose, 1.0, 2.5, "WheelOfFortune dailyReward=close"},
    {"close", "news (at launch)", kNewsClose, "closes the news", Sees::scene, {}, 1.0, 3.0,
     "NewsScreen selected=close qzpuppy"},
    // the settings' time picker and list of lengths
    {"info button", "scene", kInfo, "opens the info screen", Sees::change, kAboutSettings, 1.5, 2.5},
    {"Settings", "info screen", kAboutSettings, "opens the settings", Sees::change, kAboutSettings, 1.5, 2.5},
    {"Daily reminder time", "settings", kReminderTimeRow, "opens the time picker under its title", Sees::change,
     kBarTitle, 1.5, 2.5},
    {"the hour wheel", "time picker", kTwoHoursBelow, "turns two hours on", Sees::text, kChosenHour, 1.0, 2.0,
     nullptr, nullptr, Gesture::drag, kChosenHour, nullptr, 0.4},
    {"Back", "time picker", kSettingsBack, "keeps the time: the settings show 9 PM", Sees::back, kReminderTimeValue,
     1.5, 2.5},
    {"Toothbrush timer interval", "settings", kTimerIntervalRow, "opens the lengths under their title",
     Sees::change, kBarTitle, 1.5, 2.5},
    {"01:00", "toothbrush timer lengths", kOneMinute, "takes a minute: the row shows chosen", Sees::change,
     kOneMinute, 1.0, 2.0},
    {"Back", "toothbrush timer lengths", kSettingsBack, "the settings show 01:00", Sees::back, kTimerIntervalValue,
     1.5, 2.5},
    {"Back", "settings", kSettingsBack, "back to the info screen", Sees::change, kAboutSettings, 1.5, 2.5},
    {"close", "info screen", kAboutClose, "closes the info screen", Sees::scene, {}, 1.5, 4.5,
     "AboutScreen clicked=close"},
    // the newsletter: NO, then YES and the mail it opens
    {"store button", "scene", kStore, "opens the store", Sees::change, kStoreList, 1.5, 2.5},
    {"the list", "store", kStoreListBottom, "pulls the list to its end", Sees::change, kStoreList, 1.5, 2.0,
     nullptr, nullptr, Gesture::drag, kStoreListTop, nullptr, 0.3},
    {"newsletter entry", "store", kStoreThirdLast, "invites to the newsletter", Sees::change, kAlert, 1.0, 1.5},
    {"NO", "newsletter invitation", {}, "declines: the store is back", Sees::change, kAlert, 1.0, 1.5,
     "SubscribeToNewsletter subscribeMenu=no iap", nullptr, Gesture::title},
    {"newsletter entry", "store", kStoreThirdLast, "invites again", Sees::change, kAlert, 1.0, 1.5},
    {"YES", "newsletter invitation", {}, "opens the mail composer", Sees::change, kSheetPage, 1.5, 2.0,
     "SubscribeToNewsletter subscribeMenu=subscribe iap", nullptr, Gesture::title},
    {"Send", "mail composer", {}, "sends the subscription mail: the store says so", Sees::change, kAlert, 1.5, 2.0,
     "SubscribeToNewsletterMailSent questionNum= iap", nullptr, Gesture::title},
    {"OK", "mail sent alert", {}, "the store checks the subscription", Sees::change, kStoreList, 1.0, 1.0, nullptr,
     nullptr, Gesture::title},
    {"(the check's end)", "store", {}, "the server knows the subscription: the store closes, the count shows the pack",
     Sees::scene, kStoreCount, 4.0, 7.5, nullptr, nullptr, Gesture::none},
    // the daily reminder: the time picker the store presents, cancelled, then saved
    {"store button", "scene", kStore, "opens the store", Sees::change, kStoreList, 1.5, 2.5},
    {"the list", "store", kStoreListBottom, "pulls the list to its end", Sees::change, kStoreList, 1.5, 2.0,
     nullptr, nullptr, Gesture::drag, kStoreListTop, nullptr, 0.3},
    {"daily reminder entry", "store", kStoreSecondLast, "asks first", Sees::change, kAlert, 1.0, 1.5},
    {"OK", "reminder question", {}, "opens the time picker with Cancel and Save", Sees::change, kBarTitle, 1.5, 2.0,
     nullptr, nullptr, Gesture::title},
    {"the hour wheel", "time picker", kTwoHoursBelow, "turns two hours on", Sees::text, kChosenHour, 1.0, 2.0,
     nullptr, nullptr, Gesture::drag, kChosenHour, nullptr, 0.4},
    {"Cancel", "time picker", {}, "closes the picker: the store is back", Sees::change, kStoreList, 1.5, 2.0,
     nullptr, nullptr, Gesture::title},
    {"daily reminder entry", "store", kStoreSecondLast, "asks again", Sees::change, kAlert, 1.0, 1.5},
    {"OK", "reminder question", {}, "opens the time picker", Sees::change, kBarTitle, 1.5, 2.0, nullptr, nullptr,
     Gesture::title},
    {"the hour wheel", "time picker", kChosenHour, "turns an hour back", Sees::text, kChosenHour, 1.0, 2.0, nullptr,
     nullptr, Gesture::drag, kHourBelow, nullptr, 0.4},
    {"Save", "time picker", {}, "keeps the time and turns the reminder on: the store says so", Sees::change, kAlert,
     1.5, 2.0, "DailyReminderSet hour=20", nullptr, Gesture::title},
    {"OK", "reminder confirmation", {}, "closes the store", Sees::scene, {}, 1.5, 4.5, nullptr, nullptr,
     Gesture::title},
    // the unlock, bought and then restored
    {"store button", "scene", kStore, "opens the store", Sees::change, kStoreList, 1.5, 2.5},
    {"the list", "store", kStoreListBottom, "pulls the list to its end", Sees::change, kStoreList, 1.5, 2.0,
     nullptr, nullptr, Gesture::drag, kStoreListTop, nullptr, 0.3},
    {"UNLOCK ALL PUZZLES", "store", kStoreSecondLast, "buys the unlock: the store closes and the ads go",
     Sees::scene, kBanner, 2.5, 5.0, "InAppPurchaseCompleted purchaseItem=*unlockallpuzzles"},
};

// The same user on a new install (a home as the first launch left it, the store's account kept):
// RESTORE PURCHASE brings back the unlock bought on the other one.
const Row kRestoreRows[] = {
    kCloseWheel,
    kCloseNews,
    kOpenStore,
    kPullStoreList,
    {"RESTORE PURCHASE", "store", kStoreLast, "restores the unlock: the store closes and the ads go", Sees::scene,
     kBanner, 2.5, 5.0, "AdsRemoved method=*unlockallpuzzles"},
};
// clang-format on

// The news item of a grid whose action is a text message: More info opens the text-message sheet
// with the message, and the sheet's Send or Cancel closes it with the news.
struct MessageAnswer {
    const char* button;
    const char* must;
    const char* event; // nullptr: no message is sent
};
const MessageAnswer kMessageAnswers[] = {
    {"Send", "sends the message and closes the news", "smsSend source=news"},
    {"Cancel", "closes the sheet and the news without a message", nullptr},
};

// ---- screenshots

struct Sample {
    int r, g, b;
};

// A point of a screenshot whose pixels are `scale` times its points.
Sample sampleAt(const platform::Image& image, double scale, double x, double y) {
    const double s = scale;
    const int px = std::min(image.pixelWidth() - 1, static_cast<int>(x * s));
    const int py = std::min(image.pixelHeight() - 1, static_cast<int>(y * s));
    const std::uint32_t p = image.pixelAt(px, py);
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
            static_cast<int>(p & 0xff)};
}

// The share of points (every `step` points) of the area whose colour differs between the pictures.
double changed(const platform::Image& a, const platform::Image& b, const Rect& area, double screenWidth,
               double step = 4) {
    constexpr int kTolerance = 24;
    const double scale = a.pixelWidth() / screenWidth;
    int points = 0, differ = 0;
    for (double y = area.origin.y + 1; y < area.origin.y + area.size.height; y += step)
        for (double x = area.origin.x + 1; x < area.origin.x + area.size.width; x += step) {
            const Sample p = sampleAt(a, scale, x, y), q = sampleAt(b, scale, x, y);
            ++points;
            differ += std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) > kTolerance;
        }
    return points ? static_cast<double>(differ) / points : 0;
}

// ---- the run

void expectEventsInOrder(const std::string& home, std::span<const Row> rows);

// The pieces the jigsaw game says were put in place, in all its pictures, as its close logs them.
int piecesCompleted(const std::string& home) {
    int pieces = 0;
    for (const auto& event : platform::testing::loggedEvents(home))
        if (event.name == "PuzzleGame")
            pieces = std::atoi(event.args.get("piecesCompleted").asString().c_str());
    return pieces;
}

class SceneControlsTest : public ::testing::TestWithParam<Device> {
protected:
    void SetUp() override {
        // The program's default device on every change; all three in the full run.
        if (!platform::testing::runsOnDevice(GetParam().name, "iphone5"))
            GTEST_SKIP() << platform::testing::kOtherDevices;
        const char* keep = std::getenv("CONTROLS_E2E_KEEP");
        dir_ = keep ? std::string(keep) + "/" + GetParam().name : scratch_.path().string();
        if (keep)
            platform::FileSystem::removeItem(dir_);
        ASSERT_TRUE(platform::FileSystem::createDirectories(dir_ + "/shots"));
        home_ = dir_ + "/home";
        const auto grid = platform::FileSystem::readText(DEMO_GRID);
        ASSERT_TRUE(grid);
        server_.setGridDocument(*grid);
        server_.gate().open();
        ASSERT_TRUE(server_.start());
    }

    static std::string q(const std::string& text) { return platform::testing::quoted(text); }

    platform::testing::RunResult launch(const std::string& script, double seconds, const std::string& extra = {},
                                        const std::string& home = {}) {
        const std::string path = dir_ + "/script-" + std::to_string(++launches_) + ".txt";
        EXPECT_TRUE(platform::FileSystem::writeTextAtomically(path, script));
        return platform::testing::runCommand(
            "cd " + q(dir_) + " && " + env_ + "XDG_STATE_HOME=" + q(dir_ + "/state") + " " + q(TUFTIN_PROGRAM) +
            " --headless --bundle " + q(TUFTIN_BUNDLE_DIR) + " " + GetParam().options + " --home " +
            q(home.empty() ? home_ : home) + " --server " + server_.base() + " --script " + q(path) +
            platform::format(" --seconds %.1f", seconds) + extra);
    }

    // The server's grid becomes the demo grid with each text given replaced by its other.
    void serveDemoGridWith(std::span<const std::pair<const char*, const char*>> changes) {
        auto grid = platform::FileSystem::readText(DEMO_GRID).value_or("");
        for (const auto& [from, to] : changes) {
            const auto at = grid.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            grid.replace(at, std::string(from).size(), to);
        }
        server_.setGridDocument(grid);
    }

    // A copy of the home as the first launch left it, for another day of the same user.
    std::string copyOfHome(const std::string& name) const {
        const std::string home = dir_ + "/home-" + name;
        std::filesystem::remove_all(home);
        std::filesystem::copy(home_, home, std::filesystem::copy_options::recursive);
        return home;
    }

    // The first launch: the microphone popup and the child-mode question, the grid fetched.
    void firstLaunch(const std::string& home = {}) {
        const auto first = launch("0.5 tap-title OK\n1.0 tap-title NO\n", 8, {}, home);
        ASSERT_EQ(first.status, 0) << first.output;
        ASSERT_TRUE(platform::FileSystem::exists((home.empty() ? home_ : home) + "/Documents/Grid2.json"))
            << "no grid came";
    }

    Rect at(const Place& place) const { return place.on[GetParam().index]; }
    // The centre of the place, dx points to the right.
    std::string point(const Place& place, double dx = 0) const {
        const Rect r = at(place);
        return platform::format("%.1f %.1f", r.origin.x + r.size.width / 2 + dx,
                                r.origin.y + r.size.height / 2);
    }
    std::string shot(std::size_t row, const char* what) const {
        return dir_ + "/shots/" + tag_ + std::to_string(row) + "-" + what + ".png";
    }
    Rect screen() const {
        static const Rect screens[] = {R(0, 0, 320, 480), R(0, 0, 320, 568), R(0, 0, 768, 1024)};
        return screens[GetParam().index];
    }

    // The table as a script: each row's time, its touch and its screenshots. The times of the
    // touches are kept: the speaker file runs in the same clock.
    std::string tableScript() {
        std::string script;
        double t = 1.0;
        touchedAt_.assign(rows_.size(), 0);
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            const Row& row = rows_[i];
            if (row.coveredBy)
                continue;
            auto line = [&](double when, const std::string& command) {
                script += platform::format("%.2f ", when) + command + "\n";
            };
            touchedAt_[i] = t;
            line(t - 0.05, "screenshot " + shot(i, "before"));
            if (row.gesture == Gesture::tap || row.gesture == Gesture::tapAndWait)
                line(t, "tap " + point(row.where));
            else if (row.gesture == Gesture::drag)
                line(t, "drag " + point(row.where) + " " + point(row.dragTo) +
                            platform::format(" %.2f", row.hold));
            else if (row.gesture == Gesture::hold)
                line(t, "drag " + point(row.where) + " " + point(row.where, 1) +
                            platform::format(" %.2f", row.hold));
            else if (row.gesture == Gesture::taps)
                for (double at = t; at <= t + row.hold + 1e-6; at += 0.4)
                    line(at, "tap " + point(row.where));
            else if (row.gesture == Gesture::title || row.gesture == Gesture::titleAndWait)
                line(t, std::string("tap-title ") + row.control);
            if (row.gesture == Gesture::titleAndWait || row.gesture == Gesture::tapAndWait) {
                line(t + 0.2, "wait-idle");
                line(t + 0.6, "wait-idle");
            }
            if (row.gesture == Gesture::solve) {
                const Rect picture = at(row.dragTo);
                const double side = picture.size.width / 4;
                // The grabbed piece hangs with its bottom at the finger: the finger goes below the
                // place's middle, by as much as the piece hangs over it.
                for (int i = 0; static_cast<double>(i) * kJigsawTry < row.hold; ++i) {
                    const double x = picture.minX() + side * (i % 4 + 0.5);
                    const double y = picture.minY() + side * (i / 4 % 4 + 0.5) + side * 0.7;
                    line(t + i * kJigsawTry, "drag " + point(row.where) +
                                                 platform::format(" %.1f %.1f %.2f", x, y, kJigsawTryDrag));
                    line(t + i * kJigsawTry + kJigsawTryYes, "tap " + point(row.between));
                }
            }
            line(t + row.settle, "screenshot " + shot(i, "after"));
            if (row.sees == Sees::scene) {
                line(t + row.settle + 0.2, "tap " + point(kBody));
                line(t + row.settle + 0.8, "screenshot " + shot(i, "poke"));
            }
            t += row.dwell;
        }
        end_ = t + 1;
        return script;
    }

    // The loudest sample the speaker played in [from, to) seconds.
    int loudest(double from, double to) const {
        const auto begin = std::min(speaker_.samples.size(), static_cast<std::size_t>(from * speaker_.rate));
        const auto end = std::min(speaker_.samples.size(), static_cast<std::size_t>(to * speaker_.rate));
        return platform::testing::peakMagnitude(speaker_.samples.data() + begin, end - begin);
    }

    double changedIn(const platform::Image& a, const platform::Image& b, const Rect& area, double step = 4) const {
        return changed(a, b, area, screen().size.width, step);
    }

    // The scene as the user left it for the screen now closing: the picture before the last touch
    // on the scene (none for the screens of the launch).
    std::shared_ptr<platform::Image> sceneBefore(std::size_t i) const {
        while (i-- > 0)
            if (!rows_[i].coveredBy && std::string(rows_[i].on) == "scene")
                return platform::Image::fromFile(shot(i, "before"));
        return nullptr;
    }

    // The screen the user left for the row's own: the picture before the last touch on another.
    std::shared_ptr<platform::Image> screenLeft(std::size_t i) const {
        const std::string on = rows_[i].on;
        while (i-- > 0)
            if (!rows_[i].coveredBy && on != rows_[i].on)
                return platform::Image::fromFile(shot(i, "before"));
        return nullptr;
    }

    // The screen of the row as it opened: the picture after the last touch that opened a screen.
    std::shared_ptr<platform::Image> screenOpened(std::size_t i) const {
        while (i-- > 0)
            if (!rows_[i].coveredBy && rows_[i].sees == Sees::newScreen)
                return platform::Image::fromFile(shot(i, "after"));
        return nullptr;
    }

    void expectRow(std::size_t i) {
        const Row& row = rows_[i];
        SCOPED_TRACE(platform::format("row %d: %s on the %s, which %s", static_cast<int>(i), row.control,
                                      row.on, row.must));
        auto before = platform::Image::fromFile(shot(i, "before"));
        auto after = platform::Image::fromFile(shot(i, "after"));
        ASSERT_TRUE(before && after) << "the row's screenshots were not taken: the run ended early";
        const double t = touchedAt_[i];
        switch (row.sees) {
        case Sees::newScreen:
            EXPECT_GT(changedIn(*before, *after, screen()), 0.35) << "no other screen shows";
            break;
        case Sees::change:
            // A jigsaw solved by trying may finish the unlocked picture too when its pieces happen
            // to come in order, and go round to the first picture, which shows as it did before:
            // the pieces the log counts then tell that the unlocked one was played.
            if (row.gesture == Gesture::solve && piecesCompleted(tableHome_) >= 2 * kJigsawPieces)
                break;
            EXPECT_GT(changedIn(*before, *after, row.area.empty() ? screen() : at(row.area)), 0.03)
                << "nothing changes where it should";
            break;
        case Sees::text:
            EXPECT_GT(changedIn(*before, *after, at(row.area), 1), 0.03) << "the text does not change";
            break;
        case Sees::reset: {
            const auto opened = screenOpened(i);
            ASSERT_TRUE(opened) << "no row before opened the screen";
            EXPECT_GT(changedIn(*before, *after, at(row.area), 1), 0.01) << "nothing changes where it should";
            EXPECT_LT(changedIn(*opened, *after, at(row.area), 1), 0.01) << "it does not show as it opened";
            break;
        }
        case Sees::animation:
            EXPECT_GT(changedIn(*before, *after, at(kKitten)), 0.005) << "the kitten does not move";
            EXPECT_GT(loudest(t, t + row.settle + 0.5), kHeard) << "no sound plays";
            break;
        case Sees::held:
            for (double from = t + 0.5; from < t + row.hold; from += 0.5)
                EXPECT_GT(loudest(from, from + 0.5), kHeard)
                    << "the sound stops " << from - t << " s into the hold";
            break;
        case Sees::nothing:
            EXPECT_LT(changedIn(*before, *after, screen()), 0.10) << "something opened";
            break;
        case Sees::back: {
            const auto left = screenLeft(i);
            ASSERT_TRUE(left) << "no row before left a screen";
            EXPECT_LT(changedIn(*left, *after, screen()), 0.10) << "the screen left is not back";
            if (!row.area.empty()) {
                EXPECT_GT(changedIn(*left, *after, at(row.area), 1), 0.01) << "it does not show what changed";
            }
            break;
        }
        case Sees::scene: {
            if (const auto left = sceneBefore(i)) {
                EXPECT_LT(changedIn(*left, *after, at(kCareButtons)), 0.10)
                    << "the scene's buttons are not back";
                if (!row.area.empty()) {
                    // Point by point: a count's digits are small.
                    EXPECT_GT(changedIn(*left, *after, at(row.area), 1), 0.01)
                        << "the scene does not show what changed";
                }
            }
            auto poke = platform::Image::fromFile(shot(i, "poke"));
            ASSERT_TRUE(poke);
            const double pokedAt = t + row.settle + 0.2;
            EXPECT_GT(changedIn(*after, *poke, at(kKitten)), 0.005)
                << "after a poke the kitten does not move";
            EXPECT_GT(loudest(pokedAt, pokedAt + 0.8), kHeard) << "after a poke no sound plays";
            break;
        }
        }
    }

    // Plays the table in one launch on the home and checks every row, its events and its pages.
    void playTable(std::span<const Row> rows, const std::string& tag, const std::string& home,
                   const std::string& extra) {
        SCOPED_TRACE("the launch of the table " + (tag.empty() ? std::string("of the scene") : tag));
        rows_ = rows;
        tag_ = tag;
        tableHome_ = home;
        const std::string speaker = dir_ + "/" + tag + "speaker.wav";
        const std::string script = tableScript();
        const auto run = launch(script, end_, " --speaker " + q(speaker) + extra, home);
        // A run that ended early (a button a row taps by its title was not there) still shows
        // which rows did what they must up to there.
        EXPECT_EQ(run.status, 0) << run.output;

        ASSERT_EQ(platform::testing::readMono16(speaker, speaker_), 0);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].coveredBy)
                continue;
            if (run.status != 0 && !platform::FileSystem::exists(shot(i, "after")))
                return;
            expectRow(i);
        }
        if (run.status != 0)
            return;
        expectEventsInOrder(home, rows);
        const auto log = platform::FileSystem::readText(home + "/Documents/QZAppLogs/app.log").value_or("");
        for (const Row& row : rows) {
            if (row.opens) {
                EXPECT_NE(log.find("open URL " + server_.base() + row.opens), std::string::npos)
                    << row.control << " on the " << row.on << " opened nothing";
            }
        }
    }

    // A sample this loud is a sound, not the silence between them.
    static constexpr int kHeard = 500;

    platform::testing::ScratchFolder scratch_;
    std::string dir_;
    std::string home_;
    platform::testing::MakerServer server_{platform::testing::MakerServer::defaultFixtures()};
    platform::testing::GalleryFake gallery_{server_};
    // The info screen's Toys and My website pages the demo grid points at.
    platform::testing::DemoSite site_{server_, ""};
    int launches_ = 0;
    double end_ = 0;
    // Variables the launches are given ("NAME=VALUE "), e.g. the user's language.
    std::string env_;
    // The table being played, and the prefix of its screenshots.
    std::span<const Row> rows_{kRows};
    std::string tag_;
    std::string tableHome_; // the home the table plays on
    std::vector<double> touchedAt_;
    platform::testing::MonoSound speaker_;
};

// The events the rows name, in the order of the rows, as a subsequence of the analytics log.
void expectEventsInOrder(const std::string& home, std::span<const Row> rows) {
    const auto events = platform::testing::loggedEvents(home);
    std::size_t next = 0;
    for (const Row& row : rows) {
        if (!row.event || row.coveredBy)
            continue;
        const std::string spec = row.event;
        const auto space = spec.find(' ');
        const std::string name = spec.substr(0, space);
        std::string key, value;
        if (space != std::string::npos) {
            const std::string pair = spec.substr(space + 1);
            const auto equals = pair.find('=');
            key = pair.substr(0, equals);
            value = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
        }
        // "#" stands for any whole number, a leading "*" for any beginning (a product id that names
        // the device family).
        auto matches = [&](const std::string& text) {
            if (value.starts_with("*"))
                return text.ends_with(value.substr(1));
            if (value != "#")
                return text == value;
            return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(c); });
        };
        bool found = false;
        for (; next < events.size() && !found; ++next) {
            if (events[next].name != name)
                continue;
            const auto* arg = key.empty() ? nullptr : events[next].args.find(key);
            found = key.empty() || (arg && matches(arg->asString()));
        }
        EXPECT_TRUE(found) << row.control << " on the " << row.on << ": no \"" << spec
                           << "\" after the events before";
    }
}

// The values of the character status the home saved (the archive's object holding the toothpaste).
platform::Dictionary savedStatus(const std::string& home) {
    const auto archive = platform::PropertyList::readFile(home + "/Documents/characterStatus.plist");
    const auto* top = archive ? archive->dictionary() : nullptr;
    const auto* objects = top ? top->get("$objects").array() : nullptr;
    if (objects)
        for (const auto& object : *objects)
            if (const auto* fields = object.dictionary(); fields && fields->find("ToothpasteCount"))
                return *fields;
    return {};
}

// Sets values of the home's saved status (the archive's object holding the puzzle progress).
bool setSavedStatus(const std::string& home,
                    std::initializer_list<std::pair<const char*, long long>> values) {
    const std::string path = home + "/Documents/characterStatus.plist";
    auto archive = platform::PropertyList::readFile(path);
    auto* top = archive ? archive->dictionary() : nullptr;
    auto* objects = top ? top->find("$objects") : nullptr;
    if (!objects || !objects->array())
        return false;
    for (auto& object : *objects->array())
        if (auto* fields = object.dictionary(); fields && fields->find("kOpenedPuzzlesCount")) {
            for (const auto& [key, value] : values)
                fields->set(key, value);
            return platform::PropertyList::writeFile(path, *archive, platform::PropertyList::Format::Binary);
        }
    return false;
}

// Sets the puzzle progress of the home's saved status: the pictures completed and the parts of the
// picture in progress revealed (a mask of its nine parts).
bool setPuzzleProgress(const std::string& home, int completed, int parts) {
    return setSavedStatus(home, {{"kOpenedPuzzlesCount", completed}, {"kOpenedPuzzleParts", parts}});
}

// Marks the first puzzle of the home's saved status done, with all its parts revealed, as a user
// leaves it who finished it.
bool finishFirstPuzzle(const std::string& home) {
    return setPuzzleProgress(home, 1, 511);
}

// Puts a price on this app's tile of the grid the home keeps (fresh, so the launch shows it).
bool priceThisApp(const std::string& home) {
    const std::string path = home + "/Documents/Grid2.json";
    auto grid = platform::FileSystem::readText(path).value_or("");
    const auto tile = grid.find(R"("friendId": "qztuftin")");
    const std::string free = R"("price": "0")";
    const auto price = tile == std::string::npos ? tile : grid.find(free, tile);
    if (price == std::string::npos)
        return false;
    grid.replace(price, free.size(), R"("price": "0.99")");
    return platform::FileSystem::writeTextAtomically(path, grid);
}

TEST_P(SceneControlsTest, EveryVisibleControlDoesWhatItMustAndEveryScreenClosesByItsOwnControl) {
    ASSERT_NO_FATAL_FAILURE(firstLaunch());
    // The same new user's day again, with the ad networks filling.
    const std::string adsHome = dir_ + "/home-ads";
    std::filesystem::remove_all(adsHome);
    std::filesystem::copy(home_, adsHome, std::filesystem::copy_options::recursive);
    const std::string newsHome = dir_ + "/home-news";
    std::filesystem::remove_all(newsHome);
    std::filesystem::copy(home_, newsHome, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(finishFirstPuzzle(newsHome));
    ASSERT_TRUE(priceThisApp(newsHome));
    const std::string unlockHome = dir_ + "/home-unlock";
    std::filesystem::remove_all(unlockHome);
    std::filesystem::copy(home_, unlockHome, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(setPuzzleProgress(unlockHome, 1, 495));
    const long long toothpaste = savedStatus(unlockHome).get("ToothpasteCount").asInt();

    playTable(kRows, "", home_, {});
    const std::string adSim = dir_ + "/ads.json";
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(adSim, kAdSim));
    playTable(kAdRows, "ads-", adsHome, " --ad-sim " + q(adSim));
    playTable(kNewsRows, "news-", newsHome, {});
    // The unlock is kept: the second picture is complete, for the 2 toothpastes of its last part.
    playTable(kUnlockRows, "unlock-", unlockHome, {});
    const auto status = savedStatus(unlockHome);
    EXPECT_EQ(status.get("kOpenedPuzzlesCount").asInt(), 2) << "the picture was not unlocked";
    EXPECT_EQ(status.get("ToothpasteCount").asInt(), toothpaste - 2) << "the unlock's price";
}

// The alert of a purchase asked for without a connection, as the user must read it.
constexpr const char* kNoConnectionTitle = "No internet connection";
constexpr const char* kNoConnectionMessage =
    "You cannot make a purchase because you are currently not connected to the "
    "internet. Please make sure you have an internet connection and try again.";

// The unlocks each paid for (or not) as the saved status and the analytics log keep them: the
// "UnlockPuzzle" events' price and place, in order.
std::vector<std::string> unlocksLogged(const std::string& home) {
    std::vector<std::string> unlocks;
    for (const auto& event : platform::testing::loggedEvents(home))
        if (event.name == "UnlockPuzzle")
            unlocks.push_back(event.args.get("toothpastes").asString() + " " +
                              event.args.get("where").asString());
    return unlocks;
}

TEST_P(SceneControlsTest, EachOtherWayToUnlockAPuzzleOpensByItsControlAndClosesByItsOwn) {
    ASSERT_NO_FATAL_FAILURE(firstLaunch());
    const std::string allHome = copyOfHome("unlock-all"), shortHome = copyOfHome("short"),
                      offlineHome = copyOfHome("offline");
    ASSERT_TRUE(setPuzzleProgress(allHome, 1, 495));
    for (const auto& home : {shortHome, offlineHome})
        ASSERT_TRUE(setSavedStatus(
            home, {{"kOpenedPuzzlesCount", 1}, {"kOpenedPuzzleParts", 0}, {"ToothpasteCount", 5}}));

    playTable(kUnlockAllRows, "unlock-all-", allHome, {});
    const auto all = savedStatus(allHome);
    EXPECT_TRUE(all.get("unlockAllPuzzles").asBool()) << "the unlock was not kept";
    EXPECT_GT(all.get("kOpenedPuzzlesCount").asInt(), 2) << "the pictures were not completed";

    // Closed without buying, the screen pays nothing; the 50 bought pay for the picture.
    playTable(kShortOfToothpasteRows, "short-", shortHome, {});
    EXPECT_EQ(savedStatus(shortHome).get("kOpenedPuzzlesCount").asInt(), 2) << "the picture was not unlocked";
    EXPECT_EQ(savedStatus(shortHome).get("ToothpasteCount").asInt(), 5 + 50 - 18);
    EXPECT_EQ(unlocksLogged(shortHome), std::vector<std::string>{"18 gallery"});

    const std::string offline = dir_ + "/offline.json";
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(offline, R"({"network": "none"})"));
    playTable(kOfflineUnlockRows, "offline-", offlineHome, " --simulators " + q(offline));
    EXPECT_EQ(savedStatus(offlineHome).get("kOpenedPuzzlesCount").asInt(), 1);
    EXPECT_EQ(savedStatus(offlineHome).get("ToothpasteCount").asInt(), 5);
    EXPECT_TRUE(unlocksLogged(offlineHome).empty());
    // The alert's words, read off the screenshot after the YES.
    const std::size_t told = 5;
    ASSERT_STREQ(kOfflineUnlockRows[told].on, "unlock question");
    if (const auto shot = platform::Image::fromFile(this->shot(told, "after"))) {
        static const platform::DeviceProfile::Kind kinds[] = {platform::DeviceProfile::Kind::RetinaPhone,
                                                              platform::DeviceProfile::Kind::RetinaPhone4Inch,
                                                              platform::DeviceProfile::Kind::Pad};
        const auto expected = platform::testing::AlertPicture::draw(
            kinds[GetParam().index], kNoConnectionTitle, kNoConnectionMessage, "OK",
            shot->pixelWidth() / screen().size.width);
        EXPECT_LT(expected.pixelsUnlike(*shot), platform::testing::AlertPicture::kStrayPixels)
            << "the alert does not read \"" << kNoConnectionTitle << "\" / \"" << kNoConnectionMessage
            << "\"";
    }

    // The jigsaw game's question, in child mode: a new user who says YES to it (and NO to the
    // upgrade it offers).
    const std::string childHome = dir_ + "/home-child";
    std::filesystem::remove_all(childHome);
    const auto first = launch("0.5 tap-title OK\n1.0 tap-title YES\n2.0 tap-title NO\n", 8, {}, childHome);
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_TRUE(setSavedStatus(
        childHome, {{"kOpenedPuzzlesCount", 1}, {"kOpenedPuzzleParts", 495}, {"ToothpasteCount", 5}}));
    playTable(kJigsawRows, "jigsaw-", childHome, {});
    EXPECT_EQ(savedStatus(childHome).get("kOpenedPuzzlesCount").asInt(), 2) << "the picture was not unlocked";
    EXPECT_EQ(savedStatus(childHome).get("ToothpasteCount").asInt(), 5 - 2);
    EXPECT_EQ(unlocksLogged(childHome), std::vector<std::string>{"2 game"});
    EXPECT_GT(piecesCompleted(childHome), kJigsawPieces) << "no piece of the unlocked picture was put in place";
}

// The settings' values and what the store's entries did, as the home keeps them.
TEST_P(SceneControlsTest, TheSettingsPickersAndTheStoresOwnEntriesDoWhatTheySayAndCloseByTheirOwnControls) {
    ASSERT_NO_FATAL_FAILURE(firstLaunch());
    const long long toothpaste = savedStatus(home_).get("ToothpasteCount").asInt();
    server_.setNewsletterSubscribedOn(1);
    const std::string reinstall = dir_ + "/home-reinstall";
    std::filesystem::remove_all(reinstall);
    std::filesystem::copy(home_, reinstall, std::filesystem::copy_options::recursive);
    playTable(kStoreRows, "store-", home_, {});

    const auto defaults = platform::PropertyList::readFile(home_ + "/Library/Preferences/tuftin.plist");
    ASSERT_TRUE(defaults && defaults->dictionary());
    EXPECT_EQ(defaults->dictionary()->get("toothbrush_timer").asInt(), 60);
    EXPECT_EQ(defaults->dictionary()->get("local_reminder").asInt(), 20 * 3600) << "the picker saved at 8 PM";
    EXPECT_TRUE(defaults->dictionary()->get("local_reminder_e").asBool());
    // The subscription mail to the grid's address, with the grid's token.
    const auto mail = platform::FileSystem::readText(home_ + "/Outbox/message-1.eml").value_or("");
    EXPECT_NE(mail.find("To: newsletter@pelmora.test"), std::string::npos) << mail;
    EXPECT_NE(mail.find("tkndemotkn"), std::string::npos) << mail;
    EXPECT_EQ(savedStatus(home_).get("ToothpasteCount").asInt(), toothpaste + 5) << "the newsletter pack";
    EXPECT_TRUE(savedStatus(home_).get("unlockAllPuzzles").asBool()) << "the unlock was not kept";

    EXPECT_FALSE(savedStatus(reinstall).get("unlockAllPuzzles").asBool());
    playTable(kRestoreRows, "restore-", reinstall, {});
    EXPECT_TRUE(savedStatus(reinstall).get("unlockAllPuzzles").asBool()) << "the restore unlocked nothing";
}

// The share screen's Twitter, Facebook and Renren, the puzzle's picture to Sina Weibo, the store's
// invite of Facebook friends, the update banner's Update Now, and the text-message sheet of a news
// item, each answered by its own buttons: the fake services received what was sent, and the
// analytics log and the saved status say what the user did.
TEST_P(SceneControlsTest, TheSocialAndTextMessageSheetsAreAnsweredByTheirOwnButtons) {
    ASSERT_NO_FATAL_FAILURE(serveDemoGridWith(kSocialGrid));
    ASSERT_NO_FATAL_FAILURE(firstLaunch());
    ASSERT_TRUE(finishFirstPuzzle(home_));
    const long long toothpaste = savedStatus(home_).get("ToothpasteCount").asInt();
    platform::testing::FakeServices fakes;
    fakes.setTwitterSecrets("ck", "cs", {{"tk", "ts"}});
    fakes.setFacebookToken("fbt");
    fakes.setRenrenToken(platform::testing::FakeServices::kRenrenIssuedToken);
    fakes.setKnobs("facebookWeb", {.reply = "friendList"});
    ASSERT_TRUE(fakes.start());
    const std::string sim = dir_ + "/social.json";
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(sim, kSocialSim));
    playTable(kSocialRows, "social-", home_, " --simulators " + q(sim) + fakes.programServiceOptions());

    // Two uploads to the video host, each signed with the account's secrets, and one to Facebook, all
    // of the same video.
    const auto uploads = fakes.log("twitvid.upload");
    const auto posts = fakes.log("facebook.graph");
    ASSERT_EQ(uploads.size(), 2u);
    ASSERT_EQ(posts.size(), 1u);
    for (const auto& upload : uploads) {
        EXPECT_EQ(upload.status, 200);
        EXPECT_EQ(upload.checks, (std::vector<std::string>{"fields ok", "echo ok", "media ok"}));
        ASSERT_EQ(upload.fileSha1s.size(), 1u);
        EXPECT_EQ(upload.fileSha1s[0].substr(upload.fileSha1s[0].find(':')),
                  posts[0].fileSha1s.at(0).substr(posts[0].fileSha1s[0].find(':')));
    }
    EXPECT_EQ(posts[0].path, "/me/videos");
    EXPECT_EQ(posts[0].status, 200);
    EXPECT_EQ(posts[0].checks.back(), "token ok");
    const auto shares = platform::testing::shareMenuEvents(home_, "video");
    EXPECT_EQ(std::count(shares.begin(), shares.end(), "ShareMenuCompleted twitterTwitVid"), 1)
        << "the cancelled sheet tweeted";
    // Renren: signed in on its page, then the three calls of a video, each signed.
    std::vector<std::string> renren;
    for (const auto& entry : fakes.log())
        if (entry.service.starts_with("renren"))
            renren.push_back(entry.path + " " + std::to_string(entry.status) + " " + entry.checks.front());
    EXPECT_EQ(renren,
              (std::vector<std::string>{"/mlogin/auth/auth 302 request ok", "/api/video/getUrl 200 sig ok",
                                        "/upload/slot1 200 upload ok", "/api/video/save 200 sig ok"}));
    // The invite: the friend list, then its Send, which credits both friends.
    const auto dialog = fakes.log("facebook.www");
    ASSERT_EQ(dialog.size(), 2u);
    EXPECT_EQ(dialog[0].checks, (std::vector<std::string>{"token ok", "redirect ok"}));
    EXPECT_EQ(dialog[1].path, "/dialog/apprequests/send");
    const auto status = savedStatus(home_);
    EXPECT_EQ(status.get("ToothpasteCount").asInt(), toothpaste + 6) << "3 toothpastes a friend";
    fakes.stop();

    // The grid's news item sends a text message.
    auto grid = platform::FileSystem::readText(DEMO_GRID).value_or("");
    const std::string store = R"("url": "{base}/store/app?ID=101")";
    const auto news = grid.find(store);
    ASSERT_NE(news, std::string::npos);
    grid.replace(news, store.size(), R"("url": "qzmsg://Come%20and%20meet%20the%20puppy")");
    server_.setGridDocument(grid);
    const std::string messageHome = dir_ + "/home-message";
    ASSERT_NO_FATAL_FAILURE(firstLaunch(messageHome));
    for (const MessageAnswer& answer : kMessageAnswers) {
        SCOPED_TRACE(std::string("the sheet's ") + answer.button);
        const std::string home = messageHome + "-" + answer.button;
        std::filesystem::remove_all(home);
        std::filesystem::copy(messageHome, home, std::filesystem::copy_options::recursive);
        // clang-format off
        const Row rows[] = {
            {"close", "daily wheel (at launch)", kWheelClose, "closes the wheel; the news waiting shows",
             Sees::change, kWheelClose, 1.0, 2.5, "WheelOfFortune dailyReward=close"},
            {"More info", "news (at launch)", kNewsMoreInfo, "opens the text-message sheet", Sees::newScreen, {}, 1.5,
             2.5, "smsOpened source=news"},
            {answer.button, "text-message sheet", {}, answer.must, Sees::scene, {}, 1.5, 4.5, answer.event, nullptr,
             Gesture::title},
        };
        // clang-format on
        playTable(rows, std::string("message-") + answer.button + "-", home, {});
        int sent = 0;
        for (const auto& event : platform::testing::loggedEvents(home))
            sent += event.name == "smsSend";
        EXPECT_EQ(sent, answer.event ? 1 : 0);
    }
}

// ---- the screens few users meet

// The video gallery's first top video carries a promotion; a device whose settings turned the
// notifications off; a German user; a sign-in page Renren holds for its user.
const std::pair<const char*, const char*> kPromoGrid[] = {
    {R"("impUrl": "{base}/imp/top1")",
     R"("promoText": "Meet the puppy", "promoUrl": "{base}/promo/gallery", "impUrl": "{base}/imp/top1")"},
};
constexpr const char* kNotificationsOffSim = R"({"notifications": "off"})";

// The gallery's first row: its promotion beside the player, the report button and the vote buttons.
const Place kGalleryPromo{R(115, 72, 200, 100), R(115, 72, 200, 100), R(335, 145, 420, 260)};
const Place kGalleryReport{P(229, 134), P(229, 134), P(538, 289)};
const Place kGalleryVotes{R(120, 112, 130, 52), R(120, 112, 130, 52), R(350, 250, 230, 95)};
// The settings' Daily reminder switch (the first row).
const Place kReminderSwitch{P(284, 86), P(284, 86), P(618, 288)};
// The guide's close.
const Place kGuideClose{R(280, 3, 40, 40), R(280, 3, 40, 40), R(688, 6, 80, 80)};

// clang-format off
const Row kGalleryAlertRows[] = {
    kCloseWheel,
    kCloseNews,
    {"video gallery button", "scene", kVideoGallery, "opens the video gallery", Sees::newScreen, {}, 1.5, 2.5},
    {"first video", "video gallery", kGalleryFirstRow, "plays in its row: its promotion asks beside the player",
     Sees::change, kGalleryPromo, 2.0, 3.0},
    {"YES", "promotion", {}, "opens the promotion's page: the row's vote and report buttons show", Sees::change,
     kGalleryVotes, 1.0, 2.0, nullptr, "/promo/gallery", Gesture::title},
    // (a tap on the report button only says to hold it)
    {"report button", "video gallery", kGalleryReport, "tells to hold it", Sees::change, kAlert, 1.0, 1.5},
    {"OK", "hold hint", {}, "closes the hint: the gallery is back", Sees::back, {}, 1.0, 1.5, nullptr, nullptr,
     Gesture::title},
    {"report button", "video gallery", kGalleryReport, "held, asks whether to report the video", Sees::change,
     kAlert, 4.0, 4.5, nullptr, nullptr, Gesture::hold, {}, nullptr, 3.5},
    {"NO", "report question", {}, "keeps the video: the gallery is back", Sees::back, {}, 1.0, 1.5, nullptr,
     nullptr, Gesture::title},
    {"report button", "video gallery", kGalleryReport, "held again, asks again", Sees::change, kAlert, 4.0, 4.5,
     nullptr, nullptr, Gesture::hold, {}, nullptr, 3.5},
    {"YES", "report question", {}, "reports the video: it leaves the list", Sees::change, kGalleryVotes, 1.0, 2.0, "VideoGalleryFlags flags=offensive", nullptr, Gesture::title},
    {"save (close)", "video gallery", kGalleryClose, "closes the gallery", Sees::scene, {}, 1.5, 4.5,
     "VideoGallery views=1-5"},
};

const Row kGuideRows[] = {
    kCloseWheel,
    kCloseNews,
    kOpenStore,
    kPullStoreList,
    // (the entry stands before the daily reminder's)
    {"notifications entry", "store", kStoreThirdLast, "opens the guide to switching notifications on",
     Sees::newScreen, {}, 1.5, 2.5},
    {"close", "notifications guide", kGuideClose, "closes the guide: the store is back", Sees::back, {}, 1.5, 2.5},
    {"close", "store", kStoreClose, "closes the store", Sees::scene, {}, 1.5, 4.5},
};

// German: the settings' Daily reminder switch asks first, declined by "Nicht erlauben", then taken.
// (The news waiting is in English only.)
const Row kGermanReminderRows[] = {
    kCloseWheel,
    {"info button", "scene", kInfo, "opens the info screen", Sees::change, kAboutSettings, 1.5, 2.5},
    {"Einstellungen", "info screen", kAboutSettings, "opens the settings", Sees::change, kAboutSettings, 1.5, 2.5},
    {"Daily reminder switch", "settings", kReminderSwitch, "asks first", Sees::change, kAlert, 1.0, 1.5},
    {"Nicht erlauben", "reminder question", {}, "declines: the settings are back, the switch off", Sees::back, {},
     1.0, 1.5, nullptr, nullptr, Gesture::title},
    {"Daily reminder switch", "settings", kReminderSwitch, "asks again", Sees::change, kAlert, 1.0, 1.5},
    {"OK", "reminder question", {}, "takes the reminder: the switch shows on", Sees::back, kReminderSwitch, 1.0,
     1.5, nullptr, nullptr, Gesture::title},
    {"Back", "settings", kSettingsBack, "back to the info screen", Sees::change, kAboutSettings, 1.5, 2.5},
    {"close", "info screen", kAboutClose, "closes the info screen", Sees::scene, {}, 1.5, 4.5,
     "AboutScreen clicked=close"},
};

// Renren's sign-in page, opened by the editor's upload and left by its own Cancel.
const Row kRenrenPageRows[] = {
    kCloseWheel,
    kCloseNews,
    kStartRecording,
    kEndRecording,
    {"Renren", "share screen", {}, "asks the age: the wheel of ages shows", Sees::change, kAgeWheel, 1.2, 2.0,
     "ShareMenuClicked video=renren", nullptr, Gesture::titleAndWait},
    kAgeTo99,
    {"OK", "age question", {}, "takes the age: the Renren editor shows", Sees::change, kAgeWheel, 1.2, 2.0,
     nullptr, nullptr, Gesture::titleAndWait},
    {"Upload to Renren", "Renren editor", {}, "opens Renren's sign-in page", Sees::newScreen, {}, 1.5, 2.5,
     nullptr, nullptr, Gesture::titleAndWait},
    {"Cancel", "Renren sign-in page", {}, "closes the page without signing in: the editor is back", Sees::back, {},
     1.5, 2.5, nullptr, nullptr, Gesture::title},
    {"close", "Renren editor", kShareClose, "the share screen's buttons are back", Sees::change, kAgeWheel, 1.2,
     2.0},
    {"close", "share screen", kShareClose, "closes the share screen", Sees::scene, {}, 1.5, 4.5,
     "ShareMenuClicked video=close"},
};
// clang-format on

// The screens no other table reaches, each opened by its control and left by its own: the video
// gallery's promotion and report questions, the store's notifications guide, the settings'
// reminder question in German, and Renren's sign-in page. What they did shows in the analytics
// log, the saved settings, the gallery's report to the server and the fake Renren's log.
TEST_P(SceneControlsTest, TheScreensFewUsersMeetOpenByTheirControlsAndCloseByTheirOwn) {
    ASSERT_NO_FATAL_FAILURE(serveDemoGridWith(kPromoGrid));
    ASSERT_NO_FATAL_FAILURE(firstLaunch());
    const std::string guideHome = copyOfHome("guide");
    const std::string germanHome = copyOfHome("german");

    playTable(kGalleryAlertRows, "gallery-", home_, {});
    bool reported = false;
    for (const auto& report : gallery_.reports())
        for (const auto& row : report.rows)
            reported = reported || (row.videoId == "top1" && row.flag == 1);
    EXPECT_TRUE(reported) << "the server heard of no report";

    const std::string sim = dir_ + "/notifications-off.json";
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(sim, kNotificationsOffSim));
    playTable(kGuideRows, "guide-", guideHome, " --simulators " + q(sim));

    env_ = "LANG=de_DE.UTF-8 ";
    playTable(kGermanReminderRows, "german-", germanHome, {});
    env_.clear();
    const auto defaults = platform::PropertyList::readFile(germanHome + "/Library/Preferences/tuftin.plist");
    ASSERT_TRUE(defaults && defaults->dictionary());
    EXPECT_TRUE(defaults->dictionary()->get("local_reminder_e").asBool()) << "the reminder is not on";

    const std::pair<const char*, const char*> renrenShares[] = {
        {R"("iosVideoShare": ["PHOTOS", "MAIL", "FB", "TW", "YT"])", R"("iosVideoShare": ["PHOTOS", "MAIL", "RR"])"}};
    ASSERT_NO_FATAL_FAILURE(serveDemoGridWith(renrenShares));
    const std::string renrenHome = dir_ + "/home-renren";
    ASSERT_NO_FATAL_FAILURE(firstLaunch(renrenHome));
    platform::testing::FakeServices fakes;
    fakes.setKnobs("renrenLogin", {.signIn = "page"});
    ASSERT_TRUE(fakes.start());
    playTable(kRenrenPageRows, "renren-", renrenHome, fakes.programServiceOptions());
    std::vector<std::string> renren;
    for (const auto& entry : fakes.log())
        if (entry.service.starts_with("renren"))
            renren.push_back(entry.path + " " + std::to_string(entry.status));
    EXPECT_EQ(renren, std::vector<std::string>{"/mlogin/auth/auth 200"}) << "signed in or uploaded";
    fakes.stop();
}

// ---- the care buttons while a work gauge shows

// The care whose gauge shows: the button that starts it, held for a second, and how long its gauge
// takes to show (brushing on wet or fluffy fur waits for the kitten to shake itself dry).
struct Gauge {
    const char* care;
    Place button;
    double shows;
};
const Gauge kGauges[] = {
    {"shower", kShower, 0.9},
    {"dryer", kDryer, 0.9},
    {"toothbrush", kToothbrush, 4.0},
};

// A care button touched while a gauge shows: held long enough to finish its care (its light goes
// on, and the saved status keeps the care done), or, for the toilet, tapped to open its game.
struct CareTap {
    const char* button;
    Place where;
    double hold;
    const char* savedFlag; // nullptr: the toilet game opens
};
const CareTap kCareTaps[] = {
    {"toothbrush", kToothbrush, 12.0, "kDidTuftinWashTeeth"},
    {"shower", kShower, 6.5, "kDidTuftinShower"},
    {"dryer", kDryer, 6.5, "kDidTuftinDriedHair"},
    {"toilet", kToilet, 0.15, nullptr},
};

// The care buttons stand clear of the work gauges and a gauge takes no touch: each care button held
// while each gauge shows does its care. A new user's day (a copy of the home after the first
// launch) per gauge.
TEST_P(SceneControlsTest, EachCareButtonWorksWhileEachWorkGaugeShows) {
    ASSERT_NO_FATAL_FAILURE(firstLaunch());
    const long long toothpaste = savedStatus(home_).get("ToothpasteCount").asInt();
    for (const Gauge& gauge : kGauges) {
        SCOPED_TRACE(std::string("while the ") + gauge.care + " gauge shows");
        const std::string home = dir_ + "/home-" + gauge.care;
        std::filesystem::remove_all(home);
        std::filesystem::copy(home_, home, std::filesystem::copy_options::recursive);
        const std::string prefix = dir_ + "/shots/care-" + gauge.care + "-";
        // The wheel and the news waiting at the launch, closed by their own controls.
        std::string script = "1.0 tap " + point(kWheelClose) + "\n3.5 tap " + point(kNewsClose) + "\n6.0 screenshot " +
                             prefix + "rest.png\n";
        double t = 6.5;
        std::vector<double> tappedAt;
        for (const CareTap& tap : kCareTaps) {
            script += platform::format("%.2f drag ", t) + point(gauge.button) + " " + point(gauge.button, 1) + " 1.0\n";
            script += platform::format("%.2f screenshot ", t + gauge.shows) + prefix + tap.button + "-gauge.png\n";
            const double at = t + gauge.shows + 0.15;
            tappedAt.push_back(at);
            script += platform::format("%.2f drag ", at) + point(tap.where) + " " + point(tap.where, 1) +
                      platform::format(" %.2f\n", tap.hold);
            script += platform::format("%.2f screenshot ", at + tap.hold + 2.0) + prefix + tap.button + "-after.png\n";
            if (!tap.savedFlag)
                script += platform::format("%.2f tap ", at + tap.hold + 2.5) + point(kToiletClose) + "\n";
            t = at + tap.hold + 3.0;
        }
        const auto run = launch(script, t + 1, {}, home);
        ASSERT_EQ(run.status, 0) << run.output;

        auto rest = platform::Image::fromFile(prefix + "rest.png");
        ASSERT_TRUE(rest);
        for (const CareTap& tap : kCareTaps) {
            SCOPED_TRACE(std::string("the ") + tap.button + " button");
            auto shown = platform::Image::fromFile(prefix + tap.button + "-gauge.png");
            auto after = platform::Image::fromFile(prefix + tap.button + "-after.png");
            ASSERT_TRUE(shown && after) << "the run ended early";
            EXPECT_GT(changedIn(*rest, *shown, at(kGauge)), 0.3) << "the gauge does not show";
            if (tap.savedFlag) {
                EXPECT_GT(changedIn(*rest, *after, at(tap.where)), 0.05) << "its light does not go on";
            } else {
                EXPECT_GT(changedIn(*rest, *after, screen()), 0.35) << "the toilet game does not open";
            }
        }
        const auto status = savedStatus(home);
        for (const CareTap& tap : kCareTaps) {
            if (tap.savedFlag) {
                EXPECT_TRUE(status.get(tap.savedFlag).asBool()) << tap.button << ": the care is not done";
            }
        }
        EXPECT_EQ(status.get("ToothpasteCount").asInt(), toothpaste - 1) << "one brushing spends one toothpaste";
    }
}

// A new user answers YES to child mode and YES to removing the ads too: the store opens for the
// upgrade, and its close turns child mode on, which hides the store button.
TEST_P(SceneControlsTest, ChildModeWithTheRemoveAdsYesOpensTheStoreWhoseCloseTurnsChildModeOn) {
    const std::string shots = dir_ + "/shots/remove-ads-";
    const std::string script = "0.5 tap-title OK\n1.0 tap-title YES\n2.0 screenshot " + shots + "question.png\n" +
                               "2.5 tap-title YES\n4.5 screenshot " + shots + "store.png\n5.0 tap " +
                               point(kStoreClose) + "\n7.5 screenshot " + shots + "closed.png\n";
    const auto run = launch(script, 9);
    ASSERT_EQ(run.status, 0) << run.output;
    auto question = platform::Image::fromFile(shots + "question.png");
    auto store = platform::Image::fromFile(shots + "store.png");
    auto closed = platform::Image::fromFile(shots + "closed.png");
    ASSERT_TRUE(question && store && closed);
    EXPECT_GT(changedIn(*question, *store, screen()), 0.35) << "the store does not open";
    EXPECT_GT(changedIn(*store, *closed, screen()), 0.35) << "the store does not close";
    EXPECT_GT(changedIn(*question, *closed, at(kStore)), 0.3) << "the store button still shows";
    const auto defaults = platform::PropertyList::readFile(home_ + "/Library/Preferences/tuftin.plist");
    ASSERT_TRUE(defaults && defaults->dictionary());
    EXPECT_TRUE(defaults->dictionary()->get("child_mode").asBool()) << "child mode is not on";
}

INSTANTIATE_TEST_SUITE_P(Devices, SceneControlsTest, ::testing::ValuesIn(kDevices),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
