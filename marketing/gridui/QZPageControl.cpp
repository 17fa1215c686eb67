/*
 * Builds a page indicator from arrow and dot buttons and redraws it on request. A tap changes
 * nothing here: it goes to the delegate, and the display moves when setPageNumber is called. That
 * method settles which page is meant, has setPageDot redraw the dots and the number, and then
 * records the page. The dots are a fixed row of buttons tagged by position, and firstDotPage_
 * turns a position into a page.
 */
#include "marketing/gridui/QZPageControl.h"

#include "marketing/analytics/QZCustomNumbers.h"
#include "marketing/detail/GridScreenSupport.h"

#include "shell/foundation/ImageExtras.h"

#include "platform/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

#include <algorithm>
#include <cmath>

using marketing::detail::gridImagePath;
using marketing::detail::isPadIdiom;

// A negative count becomes 0, which gives no dots. The buttons are not made here: their handlers
// need shared_from_this, which works only once a shared_ptr owns the object, so create calls build
// afterwards.
QZPageControl::QZPageControl(int pages, bool horizontal) : pages_(std::max(0, pages)) {
    (void)horizontal;
}

std::shared_ptr<QZPageControl> QZPageControl::create(int pages, bool horizontal) {
    auto control = std::make_shared<QZPageControl>(pages, horizontal);
    control->build(horizontal);
    return control;
}

void QZPageControl::build(bool horizontal) {
    const bool pad = isPadIdiom();
    // The horizontal flag matters on a phone only; the tablet has one layout.
    const double width = pad ? 540 : horizontal ? 480 : 280;
    setFrame({0, 0, width, pad ? 94.0 : 45.0});
    setMultipleTouchEnabled(false);
    numbers_ = QZCustomNumbers::create();

    // The control owns the buttons and the buttons own their handlers, so a strong reference in a
    // handler would form a cycle and keep the control alive.
    std::weak_ptr<QZPageControl> weak = std::static_pointer_cast<QZPageControl>(shared_from_this());
    auto arrow = [&](const char* name, platform::Rect frame, bool forward) {
        auto button = platform::Button::create(platform::ButtonType::custom, frame);
        button->setImage(imageNamed(gridImagePath(pad ? std::string("ipad-") + name : std::string(name))),
                         platform::ControlState::normal);
        button->addAction(platform::ControlEvent::touchDown, [weak, forward] {
            if (auto self = weak.lock())
                forward ? self->changePageForward() : self->changePageBackward();
        });
        addSubview(button);
        return button;
    };
    if (pad) {
        btnBack_ = arrow("arrow-left.png", {-13, -10, 120, 120}, false);
        btnForward_ = arrow("arrow-right.png", {430, -10, 120, 120}, true);
    } else if (horizontal) {
        btnBack_ = arrow("arrow-left.png", {40, 0, 60, 60}, false);
        btnForward_ = arrow("arrow-right.png", {380, 0, 60, 60}, true);
    } else {
        btnBack_ = arrow("arrow-left.png", {-6, -5, 60, 60}, false);
        btnForward_ = arrow("arrow-right.png", {227, -5, 60, 60}, true);
    }

    blankDot_ = imageNamed(gridImagePath(pad ? "ipad-dot-blank-black.png" : "dot-blank-black.png"));
    fullDot_ = imageNamed(gridImagePath(pad ? "ipad-dot-full-black.png" : "dot-full-black.png"));
    const int dots = std::min(pages_, kMaxDots);
    const double size = pad ? 19 : 13, step = pad ? 30 : 18, y = pad ? 56 : 28;
    // Centres the row for the number of dots. Five dots start at (540 - 150) / 2 = 195 on a
    // tablet, and at (280 - 90) / 2 + 3 = 98 on an upright phone.
    const double firstX = pad ? std::trunc((540 - 30.0 * dots) / 2) : std::trunc((width - 18.0 * dots) / 2 + 3);
    // Half of the dot size above; setPageDot uses it to find a dot's centre, so the two must
    // change together.
    halfDot_ = pad ? 9.5 : 6.5;
    for (int i = 0; i < dots; ++i) {
        auto dot = platform::Button::create(platform::ButtonType::custom, {firstX + step * i, y, size, size});
        dot->setImage(blankDot_, platform::ControlState::normal);
        dot->setTag(i);
        dot->setUserInteractionEnabled(!isDotNavigationDisabled());
        dot->addAction(platform::ControlEvent::touchDown, [weak, tag = i] {
            auto self = weak.lock();
            if (!self || tag >= static_cast<int>(self->dotsArray_.size()))
                return;
            self->changePage(*self->dotsArray_[static_cast<std::size_t>(tag)]);
        });
        addSubview(dot);
        dotsArray_.push_back(dot);
    }
    pageNumberView_ = platform::ImageView::create();
    addSubview(pageNumberView_);
}

void QZPageControl::changePage(const platform::View& dot) {
    if (isDotNavigationDisabled())
        return;
    // The tag is a position in the row, yet it can be sent as a page: dots respond with at most 10
    // pages, and the window slides only from 11 pages on, so the first dot is then page 0.
    if (auto d = delegate())
        d->buttonPage(static_cast<int>(dot.tag()));
}

void QZPageControl::changePageBackward() {
    if (auto d = delegate())
        d->buttonBack();
}

void QZPageControl::changePageForward() {
    if (auto d = delegate())
        d->buttonForward();
}

void QZPageControl::setPageNumber(int page) {
    // currentPage_ starts at -1, so a first call for page 0 still draws.
    if (page == currentPage_)
        return;
    if (enableCirclePaging_) {
        // With 4 pages, -1 becomes 3 and 4 becomes 0.
        if (page < 0)
            page = pages_ - 1;
        else if (page > pages_ - 1)
            page = 0;
    } else {
        if (page < 0 || page > pages_ - 1)
            return;
        // With a single page both conditions hold and both arrows hide.
        btnBack_->setHidden(page == 0);
        btnForward_->setHidden(page == pages_ - 1);
    }
    setPageDot(page);
    currentPage_ = page;
}

void QZPageControl::setPageDot(int page) {
    firstDotPage_ = 0;
    // Keeps the filled dot at position 5 until the window reaches the last page. With 20 pages,
    // page 4 leaves the window at 0, page 7 moves it to 2 (dot 5), and page 18 is held at 20 - 11
    // = 9 (dot 9).
    if (pages_ >= kMaxDots && page >= 5)
        firstDotPage_ = std::min(page - 5, pages_ - kMaxDots);
    std::shared_ptr<platform::Button> current;
    for (const auto& dot : dotsArray_) {
        const bool filled = firstDotPage_ + dot->tag() == page;
        dot->setImage(filled ? fullDot_ : blankDot_, platform::ControlState::normal);
        if (filled)
            current = dot;
    }
    // Pages count from 0, the number shown from 1.
    auto number = numbers_->getImageForNumber(page + 1);
    pageNumberView_->setImage(number);
    if (!number || !current)
        return;
    const auto size = number->size();
    // Centres the number on the filled dot and keeps its y. For a dot at x 98 and a number 8 wide,
    // 98 + 6.5 - 4 = 100.5 is cut to 100, a whole point.
    pageNumberView_->setFrame(
        {std::trunc(current->frame().origin.x + halfDot_ - size.width / 2), pageNumberView_->frame().origin.y,
         size.width, size.height});
}
