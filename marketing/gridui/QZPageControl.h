#pragma once

// QZPageControl: the native grid screen's page indicator: a back and a forward arrow, up to 11
// dots (the current page's filled) in a window that slides with the page, and the page number
// above the filled dot. It only reports taps to its delegate (buttonBack, buttonForward,
// buttonPage); the delegate then says which page to show through setPageNumber. With more than
// 10 pages the dots ignore touches. With circular paging numbers wrap around and the arrows
// always show; without, the arrows hide at the ends.
//
// Main thread only. The delegate is not retained.

#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace platform {
class Button;
class ImageView;
} // namespace platform

class QZCustomNumbers;

class QZPageControlDelegate {
public:
    virtual ~QZPageControlDelegate() = default;
    virtual void buttonBack() {}
    virtual void buttonForward() {}
    virtual void buttonPage(int page) { (void)page; }
};

class QZPageControl : public platform::View {
public:
    static constexpr int kMaxDots = 11;
    static constexpr int kMaxDotNavigationPages = 10;

    QZPageControl(int pages, bool horizontal);
    // initWithPages:andOrientationHorizontal:; the horizontal flag picks the phone landscape layout.
    static std::shared_ptr<QZPageControl> create(int pages, bool horizontal);

    // More than 10 pages.
    bool isDotNavigationDisabled() const { return pages_ > kMaxDotNavigationPages; }
    // A dot's touch: buttonPage with its tag, unless dot navigation is disabled.
    void changePage(const platform::View& dot);
    void changePageBackward();
    void changePageForward();
    // Shows a page: nothing for the page already shown; wraps (circular) or ignores (clamped) a
    // page outside the range.
    void setPageNumber(int page);
    // Draws the dots and the number for a page.
    void setPageDot(int page);

    int pages() const { return pages_; }
    int currentPage() const { return currentPage_; }
    // The page the first dot stands for.
    int firstDotPage() const { return firstDotPage_; }
    int groupStart() const { return groupStart_; }
    void setGroupStart(int page) { groupStart_ = page; }
    int groupEnd() const { return groupEnd_; }
    void setGroupEnd(int page) { groupEnd_ = page; }
    bool enableCirclePaging() const { return enableCirclePaging_; }
    void setEnableCirclePaging(bool enabled) { enableCirclePaging_ = enabled; }
    const std::vector<std::shared_ptr<platform::Button>>& dotsArray() const { return dotsArray_; }
    const std::shared_ptr<platform::ImageView>& pageNumberView() const { return pageNumberView_; }
    const std::shared_ptr<platform::Button>& btnBack() const { return btnBack_; }
    const std::shared_ptr<platform::Button>& btnForward() const { return btnForward_; }
    const std::shared_ptr<QZCustomNumbers>& numbers() const { return numbers_; }
    std::shared_ptr<QZPageControlDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QZPageControlDelegate> delegate) { delegate_ = std::move(delegate); }

    std::string className() const override { return "QZPageControl"; }

private:
    void build(bool horizontal);

    std::shared_ptr<QZCustomNumbers> numbers_;
    int pages_ = 0;
    int currentPage_ = -1;
    int firstDotPage_ = 0;
    std::vector<std::shared_ptr<platform::Button>> dotsArray_;
    std::shared_ptr<platform::ImageView> pageNumberView_;
    std::shared_ptr<platform::Button> btnBack_;
    std::shared_ptr<platform::Button> btnForward_;
    std::weak_ptr<QZPageControlDelegate> delegate_;
    int groupStart_ = 0;
    int groupEnd_ = 0;
    bool enableCirclePaging_ = false;
    double halfDot_ = 6.5;
    std::shared_ptr<platform::Image> blankDot_;
    std::shared_ptr<platform::Image> fullDot_;
};
