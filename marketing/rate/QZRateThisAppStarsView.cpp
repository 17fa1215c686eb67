/*
 * Lays stars out in a row and turns touches on it into a rating. The row takes the touches itself,
 * finds the star under each point, fills the stars up to that one and reports its zero-based index
 * to the delegate. Began, moved and ended touches share this path, so sliding a finger changes the
 * rating as it goes.
 */
#include "marketing/rate/QZRateThisAppStarsView.h"

#include "marketing/rate/QZRateThisAppStarView.h"

#include "platform/ui/input/Touch.h"

#include <algorithm>

std::shared_ptr<QZRateThisAppStarsView> QZRateThisAppStarsView::initWithStars(int count) {
    auto row = std::make_shared<QZRateThisAppStarsView>();
    double x = 0;
    double height = 0;
    for (int i = 0; i < count; ++i) {
        // With five stars, 0 is sad, 2 neutral and 4 happy. The end tests come first, so two stars
        // give sad and happy, and a single one is sad.
        int type = QZRateThisAppStarView::kPlain;
        if (i == 0)
            type = QZRateThisAppStarView::kSad;
        else if (i == count - 1)
            type = QZRateThisAppStarView::kHappy;
        else if (i == count / 2)
            type = QZRateThisAppStarView::kNeutral;
        auto star = QZRateThisAppStarView::starWithType(type, false);
        // Off so that touches land on the row, whose handlers do the hit testing.
        star->setUserInteractionEnabled(false);
        const platform::Size size = star->frame().size;
        star->setFrame(platform::Rect::make(x, 0, size.width, size.height));
        x += size.width;
        height = std::max(height, size.height);
        row->stars_.push_back(star);
        row->addSubview(star);
    }
    row->setFrame(platform::Rect::make(0, 0, x, height));
    return row;
}

void QZRateThisAppStarsView::starPressed(const std::shared_ptr<QZRateThisAppStarView>& star) {
    const auto pressed = std::find(stars_.begin(), stars_.end(), star);
    if (pressed == stars_.end())
        return;
    const auto index = pressed - stars_.begin();
    // Pressing the third of five fills 0 to 2, empties 3 and 4 and reports 2.
    for (std::size_t i = 0; i < stars_.size(); ++i)
        stars_[i]->setStarSelected(static_cast<std::ptrdiff_t>(i) <= index);
    if (auto delegate = delegate_.lock())
        delegate->starsSelectionChanged(static_cast<int>(index));
}

void QZRateThisAppStarsView::hadleTouches(const platform::TouchSet& touches) {
    for (const auto& touch : touches) {
        const platform::Point point = touch->locationInView(this);
        // Star frames and the point share the row's coordinates; a point on no star leaves the
        // selection as it was.
        for (const auto& star : stars_) {
            if (star->frame().contains(point))
                starPressed(star);
        }
    }
}

void QZRateThisAppStarsView::touchesBegan(const platform::TouchSet& touches, const platform::Event&) {
    hadleTouches(touches);
}

void QZRateThisAppStarsView::touchesMoved(const platform::TouchSet& touches, const platform::Event&) {
    hadleTouches(touches);
}

void QZRateThisAppStarsView::touchesEnded(const platform::TouchSet& touches, const platform::Event&) {
    hadleTouches(touches);
}

// A cancelled touch keeps the selection that its earlier events made.
void QZRateThisAppStarsView::touchesCancelled(const platform::TouchSet&, const platform::Event&) {}
