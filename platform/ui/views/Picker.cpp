/*
 * Shows columns of rows that turn under a finger, with the selected row of each column in the
 * middle. Row counts are copied from the data source on reload, while titles, widths and row
 * heights are asked of the delegate whenever they are needed. A touch picks a column in
 * touchesBegan(), shifts it by dragOffset_ while moving, and on release becomes a whole number of
 * rows that settle() selects and reports. dragComponent_ is -1 when no column is held, and the
 * touch methods and draw() all rely on that.
 */
#include "platform/ui/views/Picker.h"

#include "platform/ui/input/Touch.h"

#include "platform/graphics/Context.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// A finger that moved less than this picks the row it tapped.
constexpr double kTapSlop = 5;
} // namespace

Picker::Picker(const Rect& frame)
    : View(frame.isEmpty() ? Rect{frame.origin, {320, kDefaultHeight}} : frame) {
    setBackgroundColor(Color::white());
}

std::shared_ptr<Picker> Picker::create(const Rect& frame) {
    return std::make_shared<Picker>(frame);
}

void Picker::setDataSource(std::weak_ptr<PickerDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    reloadAllComponents();
}

void Picker::setDelegate(std::weak_ptr<PickerDelegate> delegate) {
    delegate_ = std::move(delegate);
    setNeedsDisplay();
}

void Picker::reloadAllComponents() {
    const auto source = dataSource();
    const int count = source ? std::max(0, source->numberOfComponentsInPicker(*this)) : 0;
    rows_.assign(static_cast<std::size_t>(count), 0);
    // Resized, not cleared, so a reload keeps earlier selections, and new columns start at row 0.
    // Both vectors need their new length before the loop, as reloadComponent() writes into them by
    // index.
    selected_.resize(static_cast<std::size_t>(count), 0);
    for (int c = 0; c < count; ++c)
        reloadComponent(c);
    setNeedsDisplay();
}

void Picker::reloadComponent(int component) {
    const auto source = dataSource();
    if (!source || component < 0 || component >= numberOfComponents())
        return;
    const auto c = static_cast<std::size_t>(component);
    rows_[c] = std::max(0, source->numberOfRowsInComponent(*this, component));
    // A selection beyond a shortened list moves to its last row; an empty column holds 0 here, but
    // selectedRowInComponent() reports it as -1.
    selected_[c] = std::clamp(selected_[c], 0, std::max(rows_[c] - 1, 0));
    setNeedsDisplay();
}

int Picker::numberOfRowsInComponent(int component) const {
    if (component < 0 || component >= numberOfComponents())
        return 0;
    return rows_[static_cast<std::size_t>(component)];
}

int Picker::selectedRowInComponent(int component) const {
    if (numberOfRowsInComponent(component) == 0)
        return -1;
    return selected_[static_cast<std::size_t>(component)];
}

// Clamps the row and takes effect at once, whatever the last argument is. The delegate is not
// told; settle() does that for touches.
void Picker::selectRow(int row, int component, bool) {
    const int rows = numberOfRowsInComponent(component);
    if (rows == 0)
        return;
    selected_[static_cast<std::size_t>(component)] = std::clamp(row, 0, rows - 1);
    setNeedsDisplay();
}

double Picker::rowHeight(int component) {
    auto d = delegate();
    // At least 1 point, because touchesEnded() and draw() divide by this height.
    return std::max(1.0, d ? d->rowHeightForComponent(*this, component).value_or(kRowHeight) : kRowHeight);
}

// Columns sit side by side, centred between 9-point margins. In a view 320 wide the inner width is
// 302, so two columns of 100 start at 9 + 51 = 60.
Rect Picker::rectForComponent(int component) {
    const int count = numberOfComponents();
    if (component < 0 || component >= count)
        return Rect::null();
    const auto d = delegate();
    std::vector<double> widths;
    double total = 0;
    for (int c = 0; c < count; ++c) {
        widths.push_back(d ? d->widthForComponent(*this, c).value_or(0) : 0);
        total += widths.back();
    }
    const double inner = bounds().size.width - 2 * 9;
    // With no widths given, the columns share the inner width equally. The count is above 0 here,
    // since the component passed the range check.
    if (total <= 0) {
        std::fill(widths.begin(), widths.end(), inner / count);
        total = inner;
    }
    double x = 9 + (inner - total) / 2;
    for (int c = 0; c < component; ++c)
        x += widths[static_cast<std::size_t>(c)];
    return Rect::make(x, 0, widths[static_cast<std::size_t>(component)], bounds().size.height);
}

int Picker::componentAtX(double x) {
    for (int c = 0; c < numberOfComponents(); ++c) {
        const Rect r = rectForComponent(c);
        // The right edge is excluded, so a point on a shared edge belongs to the column on its
        // right.
        if (x >= r.minX() && x < r.maxX())
            return c;
    }
    return -1;
}

void Picker::touchesBegan(const TouchSet& touches, const Event&) {
    // While one column is held, further touches are ignored, so the drag keeps its start point.
    if (touches.empty() || dragComponent_ >= 0)
        return;
    const Point p = touches.front()->locationInView(this);
    // A touch beside the columns leaves -1 here, and the moves and the release that follow are
    // then ignored.
    dragComponent_ = componentAtX(p.x);
    dragStartY_ = p.y;
    dragOffset_ = 0;
}

void Picker::touchesMoved(const TouchSet& touches, const Event&) {
    if (touches.empty() || dragComponent_ < 0)
        return;
    dragOffset_ = touches.front()->locationInView(this).y - dragStartY_;
    setNeedsDisplay();
}

void Picker::touchesEnded(const TouchSet& touches, const Event&) {
    if (touches.empty() || dragComponent_ < 0)
        return;
    const int component = dragComponent_;
    const Point p = touches.front()->locationInView(this);
    // Released before the delegate can be called, so a redraw or a new touch from there finds no
    // drag going on.
    dragComponent_ = -1;
    const int current = selectedRowInComponent(component);
    if (current < 0)
        return;
    const double h = rowHeight(component);
    const double moved = p.y - dragStartY_;
    int row = current;
    // A tap counts rows from the middle: 42 points below it with rows 44 high rounds to 1, the
    // next row. A drag counts the distance moved: 90 points up gives -2, so the selection goes two
    // rows on.
    if (std::fabs(moved) < kTapSlop)
        row = current + static_cast<int>(std::lround((p.y - bounds().midY()) / h));
    else
        row = current - static_cast<int>(std::lround(moved / h)); // dragging up turns to later rows
    settle(component, row);
}

void Picker::touchesCancelled(const TouchSet&, const Event&) {
    dragComponent_ = -1;
    setNeedsDisplay();
}

// Compares the selection after clamping, so a drag past either end that lands on the same row
// reports nothing.
void Picker::settle(int component, int row) {
    const int before = selectedRowInComponent(component);
    selectRow(row, component, true);
    const int after = selectedRowInComponent(component);
    if (after == before)
        return;
    // Holds the picker alive through the call, in case the delegate drops the last other reference
    // to it.
    const auto self = shared_from_this();
    if (auto d = delegate())
        d->didSelectRow(*this, after, component);
}

void Picker::draw(Context& context, const Rect& rect) {
    const auto d = delegate();
    for (int c = 0; c < numberOfComponents(); ++c) {
        const Rect column = rectForComponent(c);
        const double h = rowHeight(c);
        const int selected = selectedRowInComponent(c);
        // Skipped before save(), so that each save() has its restore().
        if (selected < 0)
            continue;
        const double offset = c == dragComponent_ ? dragOffset_ : 0;
        // Rows that fill half the height, plus one for a row partly in view: 216 high with rows of
        // 44 gives 3 + 1 = 4 on either side.
        const int reach = static_cast<int>(std::ceil(rect.size.height / h / 2)) + 1;
        context.save();
        // Each column clips inside its own save and restore; otherwise the clips would add up and
        // hide the later columns.
        context.clipToRect(column);
        for (int i = -reach; i <= reach; ++i) {
            // The window of rows follows the finger, so a long drag does not run out of rows. With
            // rows of 44 and an offset of 100 it is centred two rows earlier, and that row's
            // middle lies 100 - 88 = 12 points below the centre.
            const int row = selected + i - static_cast<int>(std::floor(offset / h));
            if (row < 0 || row >= numberOfRowsInComponent(c))
                continue;
            const double y = rect.midY() - h / 2 + (row - selected) * h + offset;
            const auto title = d ? d->titleForRow(*this, row, c) : std::nullopt;
            if (!title)
                continue;
            TextStyle style;
            style.font = Font::systemFont(21);
            style.alignment = TextAlignment::center;
            style.numberOfLines = 1;
            // 0 at the middle and 1 at the upper or lower edge, so opacity falls from 1 to 0.2
            // there and is held at 0.15 beyond.
            const double distance = std::fabs(y + h / 2 - rect.midY()) / (rect.size.height / 2);
            style.color = Color::black().withAlpha(std::clamp(1.0 - distance * 0.8, 0.15, 1.0));
            const double textHeight = TextLayout::measureLine(*title, style.font).height;
            context.drawText(
                *title, Rect::make(column.minX(), y + (h - textHeight) / 2, column.size.width, textHeight),
                style);
        }
        context.restore();
    }
    // Drawn last, over the titles, and across all columns, so the distance between the lines is
    // the default row height and not any one column's.
    context.setFillColor(Color::grey(0.8));
    context.fillRect(Rect::make(rect.minX(), rect.midY() - kRowHeight / 2, rect.size.width, 0.5));
    context.fillRect(Rect::make(rect.minX(), rect.midY() + kRowHeight / 2, rect.size.width, 0.5));
}

} // namespace platform
