/*
 * Lays out two arrow buttons and a centred page label once, then keeps a page index in step with
 * them. A touch goes from a button's action to the weak delegate and changes nothing here by
 * itself. Index, label and arrow visibility move only when a page comes in through setPageNumber()
 * to changeToPage(), which needs setUp() to have made the label and the arrows.
 */
#include "minigames/puzzles/QZWardrobePageControl.h"

#include "minigames/puzzles/QZPageOfControl.h"
#include "shell/foundation/ImageExtras.h"
#include "shell/widgets/QZBiggerButton.h"

#include "platform/device/DeviceProfile.h"
#include "platform/graphics/Image.h"

std::shared_ptr<QZWardrobePageControl>
QZWardrobePageControl::initWithFrame(const platform::Rect& frame, int pages,
                                     std::weak_ptr<QZWardrobePageControlDelegate> delegate) {
    // setUp() calls shared_from_this(), which needs an owning shared_ptr, so it cannot run from
    // the constructor.
    auto control = std::make_shared<QZWardrobePageControl>();
    control->setUp(frame, pages, std::move(delegate));
    return control;
}

void QZWardrobePageControl::setUp(const platform::Rect& frame, int pages,
                                  std::weak_ptr<QZWardrobePageControlDelegate> delegate) {
    const bool tablet = platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    setFrame(frame);
    pages_ = pages;
    delegate_ = std::move(delegate);
    auto back = imageNamed(tablet ? "prev_arrow_iPad.png" : "prev_arrow_.png");
    auto forward = imageNamed(tablet ? "next_arrow_iPad.png" : "next_arrow_.png");
    const double margin = tablet ? 15 : 7;
    const double top = tablet ? 22 : -2;
    const platform::Size backSize = back ? back->size() : platform::Size{};
    const platform::Size forwardSize = forward ? forward->size() : platform::Size{};
    const double width = bounds().size.width;

    // The control owns the buttons and they hold these actions, so a strong capture would keep the
    // control alive in a cycle.
    std::weak_ptr<QZWardrobePageControl> weak = std::static_pointer_cast<QZWardrobePageControl>(shared_from_this());
    btnBack_ = QZBiggerButton::create(platform::Rect::make(margin, top, backSize.width, backSize.height));
    btnBack_->setImage(back, platform::ControlState::normal);
    btnBack_->setExclusiveTouch(true);
    btnBack_->addAction(platform::ControlEvent::touchDown, [weak] {
        if (auto self = weak.lock())
            self->changePageBackward();
    });
    btnForward_ = QZBiggerButton::create(
        platform::Rect::make(width - forwardSize.width - margin, top, forwardSize.width, forwardSize.height));
    btnForward_->setImage(forward, platform::ControlState::normal);
    btnForward_->setExclusiveTouch(true);
    btnForward_->addAction(platform::ControlEvent::touchDown, [weak] {
        if (auto self = weak.lock())
            self->changePageForward();
    });

    // Made with an empty frame; the label's own bounds then give the size to centre. A control 320
    // wide with a label 100 wide puts it at x 110.
    pageLabel_ = QZPageOfControl::initWithFrame(platform::Rect{});
    const platform::Size labelSize = pageLabel_->bounds().size;
    pageLabel_->setFrame(platform::Rect::make((width - labelSize.width) / 2, 0, labelSize.width, labelSize.height));
    pageLabel_->setPage(0, pages_);

    addSubview(pageLabel_);
    addSubview(btnBack_);
    addSubview(btnForward_);
}

bool QZWardrobePageControl::changeToPage(int page) {
    if (page == currentPage_)
        return false;
    const int last = pages_ - 1;
    if (enableCirclePaging_) {
        // Wraps to the ends, not modulo: with 5 pages, -1 and -3 both give 4, and 7 gives 0.
        if (page < 0)
            page = last;
        else if (page > last)
            page = 0;
    } else {
        // With pages_ at 0, last is -1 and every page is refused here.
        if (page < 0 || page > last)
            return false;
        btnBack_->setHidden(page == 0);
        btnForward_->setHidden(page == last);
    }
    currentPage_ = page;
    pageLabel_->setPage(page, pages_);
    return true;
}

void QZWardrobePageControl::setPageNumber(int page) {
    changeToPage(page);
}

void QZWardrobePageControl::changePageBackward() {
    // Once the delegate is gone a touch does nothing; the delegate's answer is not used.
    if (auto d = delegate_.lock())
        d->buttonBack();
}

void QZWardrobePageControl::changePageForward() {
    if (auto d = delegate_.lock())
        d->buttonForward();
}
