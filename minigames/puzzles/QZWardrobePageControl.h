#pragma once

// QZWardrobePageControl: the gallery's page counter between a back and a forward arrow. The arrows
// act on touch-down and only tell the delegate (buttonBack / buttonForward, when it implements
// them); the delegate turns its page and calls setPageNumber. With circular paging a page before
// the first becomes the last and one past the last the first; without it such pages are ignored
// and the arrows hide on the first and last page. The delegate is not retained. Main thread only.

#include "platform/ui/View.h"

#include <memory>
#include <string>

class QZBiggerButton;
class QZPageOfControl;

// Both optional: the defaults answer "not implemented".
class QZWardrobePageControlDelegate {
public:
    virtual ~QZWardrobePageControlDelegate() = default;
    virtual bool buttonBack() { return false; }
    virtual bool buttonForward() { return false; }
};

class QZWardrobePageControl : public platform::View {
public:
    static std::shared_ptr<QZWardrobePageControl> initWithFrame(const platform::Rect& frame, int pages,
                                                                std::weak_ptr<QZWardrobePageControlDelegate> delegate);
    std::string className() const override { return "QZWardrobePageControl"; }

    virtual void setPageNumber(int page);
    void changePageBackward();
    void changePageForward();

    int pages() const { return pages_; }
    int currentPage() const { return currentPage_; }
    const std::shared_ptr<QZBiggerButton>& btnBack() const { return btnBack_; }
    const std::shared_ptr<QZBiggerButton>& btnForward() const { return btnForward_; }
    std::shared_ptr<QZWardrobePageControlDelegate> delegate() const { return delegate_.lock(); }
    bool enableCirclePaging() const { return enableCirclePaging_; }
    void setEnableCirclePaging(bool enable) { enableCirclePaging_ = enable; }
    const std::shared_ptr<QZPageOfControl>& pageLabel() const { return pageLabel_; }

protected:
    void setUp(const platform::Rect& frame, int pages, std::weak_ptr<QZWardrobePageControlDelegate> delegate);
    // The page logic; false when the page stays as it was.
    bool changeToPage(int page);

private:
    int pages_ = 0;
    int currentPage_ = 0;
    std::shared_ptr<QZBiggerButton> btnBack_;
    std::shared_ptr<QZBiggerButton> btnForward_;
    std::weak_ptr<QZWardrobePageControlDelegate> delegate_;
    bool enableCirclePaging_ = false;
    std::shared_ptr<QZPageOfControl> pageLabel_;
};
