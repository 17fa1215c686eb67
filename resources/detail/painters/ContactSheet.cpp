/*
 * Collects shrunken copies of animation frames and lays them out as one PNG, a row per animation.
 * addFrame files each copy under its row and frame number, and encode walks the rows to size the
 * sheet and draw it. Both take the same mutex around the stored rows.
 */
#include "resources/detail/painters/ContactSheet.h"

#include <algorithm>
#include <string>

namespace resgen {

namespace {

constexpr int kLabelWidth = 200;
constexpr int kGap = 4;
constexpr int kNumberHeight = 14;

} // namespace

// The scaling runs before the lock is taken, so workers wait only for the filing. Row and frame
// must not be negative; a repeated pair replaces the earlier thumbnail.
void ContactSheet::addFrame(int row, const std::string& label, int frame, const Canvas& canvas)
{
    // A 240 x 160 frame gives k = 0.5 and a thumbnail 120 wide.
    double k = static_cast<double>(kThumbHeight) / canvas.pixelHeight();
    int w = static_cast<int>(canvas.pixelWidth() * k + 0.5);
    auto thumb = std::make_unique<Canvas>(w, kThumbHeight, 1);
    cairo_scale(thumb->cr(), k, k);
    cairo_set_source_surface(thumb->cr(), canvas.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(thumb->cr()), CAIRO_FILTER_GOOD);
    cairo_paint(thumb->cr());
    std::lock_guard<std::mutex> lock(mutex_);
    if (static_cast<int>(rows_.size()) <= row)
        rows_.resize(row + 1);
    rows_[row].label = label;
    if (static_cast<int>(rows_[row].thumbs.size()) <= frame)
        rows_[row].thumbs.resize(frame + 1);
    rows_[row].thumbs[frame] = std::move(thumb);
}

Bytes ContactSheet::encode() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    int width = kLabelWidth, rowHeight = kThumbHeight + kNumberHeight + kGap;
    for (const Row& row : rows_) {
        int w = kLabelWidth;
        for (const auto& thumb : row.thumbs)
            w += (thumb ? thumb->pixelWidth() : 0) + kGap;
        width = std::max(width, w);
    }
    // An empty sheet still gets one row, 200 x 98 pixels.
    Canvas sheet(width, std::max<int>(1, static_cast<int>(rows_.size())) * rowHeight, 1);
    sheet.clear(Colour::hex(0x222831));
    for (size_t r = 0; r < rows_.size(); ++r) {
        const Row& row = rows_[r];
        double y = static_cast<double>(r * rowHeight);
        sheet.text(row.label, "DejaVu Sans", 12, 6, y, kLabelWidth - 12, kThumbHeight, Colour::hex(0xEEEEEE),
                   Align::Left);
        double x = kLabelWidth;
        for (size_t f = 0; f < row.thumbs.size(); ++f) {
            // A frame that never arrived takes no space here; the jump in the numbers shows it.
            if (!row.thumbs[f])
                continue;
            cairo_set_source_surface(sheet.cr(), row.thumbs[f]->surface(), x, y);
            cairo_paint(sheet.cr());
            sheet.text(std::to_string(f), "DejaVu Sans", 10, x, y + kThumbHeight, row.thumbs[f]->pixelWidth(),
                       kNumberHeight, Colour::hex(0xBBBBBB));
            x += row.thumbs[f]->pixelWidth() + kGap;
        }
    }
    return ImageCodec::encodePng(sheet);
}

} // namespace resgen
