/*
 * Turns a picture into jigsaw pieces in two stages. A random layout first fixes which edges bulge;
 * generatePuzzlePieces then walks it row by row, and cutPiece draws a mask for each cell, crops
 * the picture to the mask's size and masks the crop. Mask, crop and frame are built from one
 * Geometry, so they agree with each other. The cuts carry frames in game view coordinates, which
 * the template functions shift back by the picture's origin to paint the pieces over black. The
 * layout handed to the cutting stage must have been made for the same piece count.
 */
#include "minigames/puzzles/QZJigsawCutter.h"

#include "platform/core/Random.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

#include <cassert>
#include <cmath>
#include <memory>

namespace {

// A notch and a flat border both count 0, so the -1 of kFlat cannot shrink a canvas or shift a
// frame.
int isTab(int edge) {
    return edge == QZRandomPuzzlePiece::kTab ? 1 : 0;
}

// A black canvas of that size that draws in difference at 0.2: pictures come out dark.
std::unique_ptr<platform::Context> darkCanvas(platform::Size size, double scale) {
    auto context = std::make_unique<platform::Context>(size, scale);
    // The black goes down before the blend mode and alpha change, so the canvas starts opaque.
    // Difference against black leaves the source colour, and alpha 0.2 keeps a fifth of it: a
    // channel of 255 becomes 51. A second drawing over the same spot would blend with that 51
    // instead of black, so visible parts of pieces must not overlap.
    context->setFillColor(platform::Color::black());
    context->fillRect(platform::Rect::make(0, 0, size.width, size.height));
    context->setBlendMode(platform::BlendMode::difference);
    context->setAlpha(0.2);
    return context;
}

// The pieces at their places in the picture, in order.
void drawPieces(platform::Context& context, const std::vector<QZJigsawCutter::Cut>& cuts,
                const platform::Point& pictureOrigin) {
    for (const QZJigsawCutter::Cut& cut : cuts) {
        // A cut without an image leaves its place black.
        if (!cut.image)
            continue;
        // Taking off the picture's origin turns game view coordinates into canvas coordinates: a
        // piece at x 187 in a picture that starts at x 10 lands at x 177.
        context.drawImage(*cut.image,
                          platform::Rect::make(cut.endFrame.origin.x - pictureOrigin.x,
                                               cut.endFrame.origin.y - pictureOrigin.y,
                                               cut.endFrame.size.width, cut.endFrame.size.height));
    }
}

} // namespace

int QZJigsawCutter::side(int pieces) {
    // Rounds instead of truncating, so a root that comes out a hair under a whole number still
    // gives that number. Negative counts are raised to 0 before the root. Where assertions are
    // compiled out, a count that is no square gives the nearest root: 10 gives 3.
    const int g = static_cast<int>(std::lround(std::sqrt(static_cast<double>(std::max(pieces, 0)))));
    assert(g * g == pieces && "the jigsaw cuts a square number of pieces");
    return g;
}

QZJigsawCutter::Geometry QZJigsawCutter::geometry(double pictureWidth, int pieces) {
    const int g = side(pieces);
    Geometry geometry;
    // Keeps the division below away from zero; the caller gets a geometry of zeros.
    if (g <= 0)
        return geometry;
    // Whole-point cells leave a strip of the picture uncut when the width does not divide evenly.
    // A width of 320 with 9 pieces gives cell 106, tab 35 and inset 8; three cells cover 318
    // points and 2 stay over at the right.
    geometry.cell = static_cast<int>(std::trunc(pictureWidth / g));
    geometry.tab = geometry.cell / 3;
    geometry.inset = geometry.cell / 12;
    return geometry;
}

// Cells must be filled row by row and left to right, because each reads the right edge of the cell
// before it and the bottom edge of the cell above. The random bits are drawn right before bottom,
// so changing that order changes the layout a given random sequence produces. A single piece is
// flat on its four sides and draws no bits.
QZJigsawCutter::Layout QZJigsawCutter::randomlyGeneratePuzzleLayout(int pieces, platform::Random& random) {
    const int g = side(pieces);
    Layout rows(g);
    for (int i = 0; i < g; ++i) {
        for (int j = 0; j < g; ++j) {
            auto cell = std::make_shared<QZRandomPuzzlePiece>();
            // (edge + 1) % 2 swaps 1 and 0, so a tab meets a notch. The neighbour's edge is never
            // flat here, since only the last column has a flat right side.
            cell->setLeft(j == 0 ? QZRandomPuzzlePiece::kFlat : (rows[i][j - 1]->right() + 1) % 2);
            cell->setRight(j == g - 1 ? QZRandomPuzzlePiece::kFlat : static_cast<int>(random.next32() & 1));
            cell->setTop(i == 0 ? QZRandomPuzzlePiece::kFlat : (rows[i - 1][j]->bottom() + 1) % 2);
            cell->setBottom(i == g - 1 ? QZRandomPuzzlePiece::kFlat : static_cast<int>(random.next32() & 1));
            rows[i].push_back(std::move(cell));
        }
    }
    return rows;
}

std::shared_ptr<platform::Image> QZJigsawCutter::drawPuzzleMask(const Geometry& g, const QZRandomPuzzlePiece& shape,
                                                                     double scale) {
    const double a = g.cell, t = g.tab, u = g.inset;
    const int L = isTab(shape.left()), R = isTab(shape.right()), T = isTab(shape.top()), B = isTab(shape.bottom());
    platform::Context context(platform::Size{a + t * L + t * R, a + t * T + t * B}, scale);
    const platform::Size size = context.size();
    context.setFillColor(platform::Color::white());
    context.fillRect(platform::Rect::make(0, 0, size.width, size.height));
    // The body starts one point inside the cell, after the room for a left or top tab, and is two
    // points smaller than the cell. Two neighbouring bodies therefore leave a gap of 2 points, the
    // seam seen in the template.
    const double x0 = t * L + 1, y0 = t * T + 1, s = a - 2;
    context.setFillColor(platform::Color::black());
    context.fillRect(platform::Rect::make(x0, y0, s, s));

    struct Side {
        int edge;
        platform::Rect notch;
        platform::Rect tab;
    };
    // Tabs and notches are ellipses that reach across the body's edge, the notch slightly larger
    // so that a tab fits with a gap. With cell 106, tab 35 and inset 8, a left tab spans x 9 to 44
    // on a canvas whose cell starts at 35, so it sticks out 26 points. The matching right notch
    // cuts 28 points into its cell, and it is 37 points high against the tab's 33.
    const Side sides[] = {
        {shape.left(), platform::Rect::make(x0 - u - 1, y0 + t - 1, t + 1, t + 2),
         platform::Rect::make(x0 - t + u, y0 + t + 1, t, t - 2)},
        {shape.right(), platform::Rect::make(x0 + s - t + u, y0 + t - 1, t + 1, t + 2),
         platform::Rect::make(x0 + s - u, y0 + t + 1, t, t - 2)},
        {shape.top(), platform::Rect::make(x0 + t - 1, y0 - u - 1, t + 2, t + 1),
         platform::Rect::make(x0 + t + 1, y0 - t + u, t - 2, t)},
        {shape.bottom(), platform::Rect::make(x0 + t - 1, y0 + s - t + u, t + 2, t + 1),
         platform::Rect::make(x0 + t + 1, y0 + s - u, t - 2, t)},
    };
    // The body has to be on the canvas already: a notch paints white over it, and a tab adds black
    // that joins onto it.
    for (const Side& side : sides) {
        if (side.edge == QZRandomPuzzlePiece::kFlat)
            continue;
        const bool tab = side.edge == QZRandomPuzzlePiece::kTab;
        context.setFillColor(tab ? platform::Color::black() : platform::Color::white());
        context.fillEllipse(tab ? side.tab : side.notch);
    }
    return context.makeImage();
}

std::shared_ptr<platform::Image> QZJigsawCutter::imageByCropping(const std::shared_ptr<platform::Image>& image,
                                                                      const platform::Rect& rect) {
    if (!image)
        return nullptr;
    // The crop rectangle is given to cropped in pixels: at scale 2, x 106 becomes 212.
    const double k = image->scale();
    return image->cropped(platform::Rect::make(rect.origin.x * k, rect.origin.y * k, rect.size.width * k, rect.size.height * k));
}

std::shared_ptr<platform::Image> QZJigsawCutter::maskImage(const std::shared_ptr<platform::Image>& image,
                                                                const std::shared_ptr<platform::Image>& mask) {
    if (!mask)
        return nullptr;
    // The image laid on a canvas of the mask's size first, so a short crop still lines up.
    platform::Context context(mask->size(), mask->scale());
    if (image)
        context.drawImage(*image, platform::Rect::make(0, 0, image->size().width, image->size().height));
    return context.makeImage()->masked(*mask);
}

std::shared_ptr<platform::Image> QZJigsawCutter::addShadow(const std::shared_ptr<platform::Image>& image, bool tablet) {
    if (!image)
        return nullptr;
    const platform::Size size = image->size();
    platform::Context context(platform::Size{size.width + 30, size.height + 30}, image->scale());
    const double offset = tablet ? 6 : 3;
    // The shadow is drawing state, so it has to be set before the image is drawn.
    context.setShadow(platform::Size{offset, offset}, 10, platform::Color::black());
    // 10 points in from the top left, leaving 20 below and to the right for the shadow.
    context.drawImage(*image, platform::Rect::make(10, 10, size.width, size.height));
    return context.makeImage();
}

std::shared_ptr<platform::Image> QZJigsawCutter::makeDarkenedImage(const std::shared_ptr<platform::Image>& original,
                                                                        double scale) {
    if (!original)
        return nullptr;
    const platform::Size size = original->size();
    auto context = darkCanvas(size, scale);
    context->drawImage(*original, platform::Rect::make(0, 0, size.width, size.height));
    return context->makeImage();
}

QZJigsawCutter::Cut QZJigsawCutter::cutPiece(const Geometry& geo, const QZRandomPuzzlePiece& shape, int row,
                                             int column, const std::shared_ptr<platform::Image>& original,
                                             const platform::Rect& pictureFrame, double scale) {
    const double X = pictureFrame.origin.x, Y = pictureFrame.origin.y, a = geo.cell, t = geo.tab;
    auto mask = drawPuzzleMask(geo, shape, scale);
    const int L = isTab(shape.left()), T = isTab(shape.top());
    const platform::Size size = mask->size();
    Cut cut;
    // Only left and top tabs move the origin; right and bottom tabs just enlarge the size. With
    // the picture at (10, 20), cell 106 and tab 35, the piece in row 1, column 2 with a left tab
    // and no top tab starts at (10 + 212 - 35, 20 + 106) = (187, 126).
    cut.endFrame = platform::Rect::make(X + column * a - L * t, Y + row * a - T * t, size.width, size.height);
    cut.topAnchor = shape.top() == QZRandomPuzzlePiece::kTab;
    cut.bottomAnchor = shape.bottom() == QZRandomPuzzlePiece::kTab;
    cut.offset = geo.tab;
    // The crop is the end frame without the picture's origin. Points of the frame are used as
    // points of the original with no rescaling, so the original must have the frame's size in
    // points.
    cut.image = maskImage(imageByCropping(original, platform::Rect::make(column * a - L * t, row * a - T * t,
                                                                         size.width, size.height)),
                          mask);
    return cut;
}

std::vector<QZJigsawCutter::Cut> QZJigsawCutter::generatePuzzlePieces(int pieces,
                                                                               const std::shared_ptr<platform::Image>& original,
                                                                               const platform::Rect& pictureFrame,
                                                                               double scale, const Layout& layout) {
    std::vector<Cut> cuts;
    const int g = side(pieces);
    if (g <= 0)
        return cuts;
    // The width alone sets the cell size, which is also used down the rows, so the picture is
    // treated as a square.
    const Geometry geo = geometry(pictureFrame.size.width, pieces);
    // The cut for row r and column c ends up at index r * g + c. The layout is indexed without
    // checks and needs at least g rows of g shapes.
    for (int r = 0; r < g; ++r)
        for (int c = 0; c < g; ++c)
            cuts.push_back(cutPiece(geo, *layout[r][c], r, c, original, pictureFrame, scale));
    return cuts;
}

std::shared_ptr<platform::Image> QZJigsawCutter::makePuzzleTemplate(const std::shared_ptr<platform::Image>& original,
                                                                         const std::vector<Cut>& cuts,
                                                                         const platform::Point& pictureOrigin, double scale) {
    if (!original)
        return nullptr;
    // The original gives only the canvas size here; the visible pixels come from the cuts.
    auto context = darkCanvas(original->size(), scale);
    drawPieces(*context, cuts, pictureOrigin);
    return context->makeImage();
}

int QZJigsawCutter::templatePixelRows(const std::shared_ptr<platform::Image>& original, double scale) {
    if (!original)
        return 0;
    // A canvas one point wide lets Context do its own conversion from points to pixels, without
    // paying for the full width.
    platform::Context probe(platform::Size{1, original->size().height}, scale);
    return probe.pixelHeight();
}

std::shared_ptr<platform::Image>
QZJigsawCutter::makePuzzleTemplateRows(const std::shared_ptr<platform::Image>& original,
                                       const std::vector<Cut>& cuts, const platform::Point& pictureOrigin,
                                       double scale, int firstRow, int rowCount) {
    if (!original || rowCount <= 0)
        return nullptr;
    // Every pixel depends on its own place only, and the rows start on whole pixels: a band is
    // the same pixels as those rows of the whole canvas.
    auto context = darkCanvas(platform::Size{original->size().width, rowCount / scale}, scale);
    // Moves the wanted rows up to the top of the band. At scale 2, firstRow 100 and rowCount 50
    // give a canvas 25 points high, drawn 50 points higher. The range is not clamped, so callers
    // keep it within templatePixelRows.
    context->translateBy(0, -firstRow / scale);
    drawPieces(*context, cuts, pictureOrigin);
    return context->takeImage();
}

std::vector<platform::Rect> QZJigsawCutter::shelfLayout(const std::vector<ShelfPiece>& pieces,
                                                             const platform::Rect& container, int perScreen, bool tablet,
                                                             double* contentWidth) {
    std::vector<platform::Rect> frames;
    // perScreen must be above zero.
    const double slot = container.size.width / perScreen;
    const double k = tablet ? 2 : 1;
    double width = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const ShelfPiece& piece = pieces[i];
        // Tabs at the top or bottom earn a piece more height. In a container 100 points high on a
        // phone, a piece with neither gets 76, with one 94 and with both 115.
        double h = container.size.height - 24 * k;
        if (piece.topAnchor && piece.bottomAnchor)
            h = container.size.height + 15 * k;
        else if (piece.topAnchor || piece.bottomAnchor)
            h = container.size.height - 6 * k;
        const double w = piece.endFrame.size.height > 0 ? piece.endFrame.size.width * h / piece.endFrame.size.height : 0;
        // Centres the piece in its slot; a piece wider than the slot sticks out equally on both
        // sides.
        const double x = container.origin.x + slot * static_cast<double>(i) + (slot - w) / 2;
        const double y = piece.topAnchor ? container.origin.y - 6 * k : container.origin.y + 14 * k;
        frames.push_back(platform::Rect::make(x, y, w, h));
        // The total is truncated after every slot, while x above uses the exact slot width: slots
        // of 106.67 add up to 106, 212, 318.
        width = std::trunc(width + slot);
    }
    if (contentWidth)
        *contentWidth = width;
    return frames;
}
