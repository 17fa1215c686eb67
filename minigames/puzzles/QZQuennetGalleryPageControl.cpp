/*
 * Puts a centred tray picture behind the page counter, and swaps both for a star picture once the
 * page number reaches the star range. Creation places the tray and shifts the counter; page
 * changes then only hide, show or refill views. The star view is made on the first page that needs
 * it and kept for later ones.
 */
#include "minigames/puzzles/QZQuennetGalleryPageControl.h"

#include "minigames/puzzles/QZPageOfControl.h"
#include "shell/foundation/ImageExtras.h"

#include "platform/device/DeviceProfile.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

#include <cmath>

namespace {

bool isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

} // namespace

std::shared_ptr<QZQuennetGalleryPageControl>
QZQuennetGalleryPageControl::initWithFrame(const platform::Rect& frame, int pages,
                                           std::weak_ptr<QZWardrobePageControlDelegate> delegate) {
    auto control = std::make_shared<QZQuennetGalleryPageControl>();
    control->setUp(frame, pages, std::move(delegate));
    const bool tablet = isTablet();
    auto tray = imageNamed(tablet ? "pagination_tray_ipad.png" : "pagination_tray.png");
    // A picture that can't be loaded gives an empty tray of zero size. The view must exist even
    // then, because page changes hide and show it without a null check.
    const platform::Size size = tray ? tray->size() : platform::Size{};
    control->plateView_ = platform::ImageView::create(platform::Rect::make(
        std::trunc((control->bounds().size.width - std::trunc(size.width)) / 2), tablet ? 18 : 8, size.width, size.height));
    control->plateView_->setImage(tray);
    // Index 0 puts the tray behind the views that setUp has already added.
    control->insertSubview(control->plateView_, 0);
    // Relative to where the base class put the counter: on a phone 7 to the left and 3 down.
    const platform::Point shift = tablet ? platform::Point{-6, 6} : platform::Point{-7, 3};
    platform::Rect label = control->pageLabel()->frame();
    label.origin.x += shift.x;
    label.origin.y += shift.y;
    control->pageLabel()->setFrame(label);
    return control;
}

void QZQuennetGalleryPageControl::setPageNumber(int page) {
    // When the base class reports no change, the views already match the page and are left alone.
    if (!changeToPage(page))
        return;
    const int current = currentPage();
    const bool stars = current >= kFirstStarPage;
    pageLabel()->setHidden(stars);
    plateView_->setHidden(stars);
    if (!stars) {
        if (starsView_)
            starsView_->setHidden(true);
        return;
    }
    const bool tablet = isTablet();
    static const char* const kPhoneStars[] = {"1star.png", "2stars.png", "3stars.png"};
    static const char* const kTabletStars[] = {"1stars_ipad.png", "2stars_ipad.png", "3stars_ipad.png"};
    const int index = current - kFirstStarPage;
    // Page 40 gives index 0 and one star, page 42 index 2 and three stars. Page 43 gives 3, past
    // the end of the tables, hence the empty name. Lower pages have returned above, so the index
    // is never negative.
    starsName_ = index < 3 ? (tablet ? kTabletStars : kPhoneStars)[index] : "";
    auto picture = starsName_.empty() ? nullptr : imageNamed(starsName_);
    if (!starsView_) {
        const platform::Size size = picture ? picture->size() : platform::Size{};
        starsView_ = platform::ImageView::create(
            platform::Rect::make(std::trunc((bounds().size.width - size.width) / 2), 0, size.width, size.height));
        addSubview(starsView_);
    }
    starsView_->setImage(picture);
    starsView_->setHidden(false);
}
