#pragma once

// QZJigsawCutter: the jigsaw game's image work, as pure functions: the random edge shapes of
// a g x g grid, a piece's outline mask, cropping and masking the picture, the drop shadow, the
// darkened picture, the outline template and the shelf layout. Each function draws only into a
// context of its own and keeps no state, so any of them may run on a worker thread; images are
// immutable and shared freely.
//
// Geometry of a picture W points wide cut into n = g x g pieces: cell a = trunc(W / g), tab
// t = a / 3 and inset u = a / 12 (whole numbers); a piece covers its cell plus t on each side
// with a tab.

#include "minigames/puzzles/QZJigsawRandomTile.h"

#include "platform/graphics/Geometry.h"

#include <memory>
#include <vector>

namespace platform {
class Image;
class Random;
} // namespace platform

class QZJigsawCutter {
public:
    using Layout = std::vector<std::vector<std::shared_ptr<QZRandomPuzzlePiece>>>;

    // One piece as cut: its place in the picture (game view coordinates), its tabs and its image.
    struct Cut {
        platform::Rect endFrame;
        bool topAnchor = false;
        bool bottomAnchor = false;
        int offset = 0; // the tab size t
        std::shared_ptr<platform::Image> image;
    };

    struct Geometry {
        int cell = 0;  // a
        int tab = 0;   // t
        int inset = 0; // u
    };
    static Geometry geometry(double pictureWidth, int pieces);
    // g = sqrt(n); asserts that n is a square.
    static int side(int pieces);

    // Borders flat, right and bottom a random bit, left and top the neighbour's complement.
    static Layout randomlyGeneratePuzzleLayout(int pieces, platform::Random& random);
    // White canvas, a black body 1 point inside the cell, then the sides' ellipses left, right,
    // top, bottom: black knobs for tabs, white hollows for notches.
    static std::shared_ptr<platform::Image> drawPuzzleMask(const Geometry& g, const QZRandomPuzzlePiece& shape,
                                                           double scale);
    // The part of the image inside the rectangle (points, times the image's scale).
    static std::shared_ptr<platform::Image> imageByCropping(const std::shared_ptr<platform::Image>& image,
                                                            const platform::Rect& rect);
    // The image where the mask is dark, transparent where it is white; the mask's size.
    static std::shared_ptr<platform::Image> maskImage(const std::shared_ptr<platform::Image>& image,
                                                      const std::shared_ptr<platform::Image>& mask);
    // 30 points larger: the image at (10, 10) over a black shadow offset (3, 3) (tablet (6, 6)),
    // blur 10: the shadow lies below and to the right.
    static std::shared_ptr<platform::Image> addShadow(const std::shared_ptr<platform::Image>& image, bool tablet);
    // The picture drawn in difference at 0.2 over black, at the given scale.
    static std::shared_ptr<platform::Image> makeDarkenedImage(const std::shared_ptr<platform::Image>& original,
                                                              double scale);
    // The piece of one grid cell, of the picture shown in pictureFrame (game view coordinates).
    static Cut cutPiece(const Geometry& geo, const QZRandomPuzzlePiece& shape, int row, int column,
                        const std::shared_ptr<platform::Image>& original, const platform::Rect& pictureFrame,
                        double scale);
    // The cut pieces, row by row, of the picture shown in pictureFrame (game view coordinates).
    static std::vector<Cut> generatePuzzlePieces(int pieces, const std::shared_ptr<platform::Image>& original,
                                                 const platform::Rect& pictureFrame, double scale,
                                                 const Layout& layout);
    // The darkened picture put together from the pieces, with thin black seams.
    static std::shared_ptr<platform::Image> makePuzzleTemplate(const std::shared_ptr<platform::Image>& original,
                                                               const std::vector<Cut>& cuts,
                                                               const platform::Point& pictureOrigin, double scale);
    // The template's height in pixels.
    static int templatePixelRows(const std::shared_ptr<platform::Image>& original, double scale);
    // Pixel rows [firstRow, firstRow + rowCount) of the template, the same pixels as there.
    static std::shared_ptr<platform::Image>
    makePuzzleTemplateRows(const std::shared_ptr<platform::Image>& original, const std::vector<Cut>& cuts,
                           const platform::Point& pictureOrigin, double scale, int firstRow, int rowCount);

    // The shelf slots of the pieces, in order: k slots across the container, each piece as high as
    // its tabs allow and as wide as its proportions give. contentWidth gets the slots' total width.
    struct ShelfPiece {
        platform::Rect endFrame;
        bool topAnchor = false;
        bool bottomAnchor = false;
    };
    static std::vector<platform::Rect> shelfLayout(const std::vector<ShelfPiece>& pieces,
                                                   const platform::Rect& container, int perScreen, bool tablet,
                                                   double* contentWidth);
};
