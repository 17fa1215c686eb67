#pragma once

// PageControl: a row of dots, one per page, the current one lit. A tap on the left half goes one
// page back, on the right half one page on, and sends value-changed.

#include "platform/graphics/Color.h"
#include "platform/ui/views/Control.h"

#include <memory>

namespace platform {

class PageControl : public Control {
public:
    explicit PageControl(const Rect& frame = {});
    static std::shared_ptr<PageControl> create(const Rect& frame = {});

    int numberOfPages() const { return pages_; }
    // Keeps the current page within the pages.
    void setNumberOfPages(int pages);
    int currentPage() const { return current_; }
    // Clamped to 0..pages-1.
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides);
    Color pageIndicatorTintColor() const { return tint_; }
    void setPageIndicatorTintColor(Color color);
    Color currentPageIndicatorTintColor() const { return currentTint_; }
    void setCurrentPageIndicatorTintColor(Color color);

    // The width the dots need.
    static Size sizeForNumberOfPages(int pages);
    void draw(Context& context, const Rect& rect) override;

protected:
    void endTracking(const Touch* touch, const Event* event) override;

private:
    int pages_ = 0;
    int current_ = 0;
    bool hidesForSinglePage_ = false;
    Color tint_ = Color::white().withAlpha(0.3);
    Color currentTint_ = Color::white();
};

} // namespace platform
