#pragma once

// The picture puzzles' art: the part tiles (black jigsaw parts on white, boxes at the pages'
// origins), the grid and frame of a page, the page buttons, the unlock popup, the scene button's
// pieces, the page control's arrows, tray and stars, and the 65 puzzle pictures with their
// captions.

#include "resources/ResourceTables.h"

namespace resgen {

// param: part 0..8.
void paintPuzzleTile(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
void paintPuzzleGrid(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
void paintPuzzleFrame(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// param: 0 play, 1 unlock, 2 unlock all.
void paintPuzzlePageButton(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
void paintPuzzleUnlockPopup(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// A round button with an arrow leaving a tray: shares the picture.
void paintPuzzleShareButton(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// param: piece * 10 + frame (piece 1..4, frame 1..7).
void paintPuzzleButtonPiece(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// param: 0 back, 1 forward.
void paintPageArrow(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
void paintPaginationTray(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// param: number of stars.
void paintPageStars(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);

// The jigsaw game: the shelf under the picture and the banner of a solved picture.
void paintPiecesShelf(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
void paintHoorayBanner(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);

// The bundle folders "puzzlesIPhone", "puzzlesIPhoneRetina" and "puzzlesIPad": 13 packs of five
// square pictures (300, 600, 640 pixels) and each pack's "labels.json".
void puzzlePictures(std::vector<BundleFile>& out, bool phone, bool tablet);
// The files puzzlePictures makes, without drawing them: path and picture side (0 for labels).
struct PuzzlePictureFile {
    std::string path;
    int side = 0;
};
std::vector<PuzzlePictureFile> puzzlePictureFiles(bool phone, bool tablet);
// The pack's colour (0xRRGGBB), which fills the picture's corners.
std::uint32_t puzzlePackColour(int pack);

} // namespace resgen
