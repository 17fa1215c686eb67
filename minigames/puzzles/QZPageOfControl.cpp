/*
 * Lays out a page counter around a centred slash: the current page is right-aligned up to it and
 * the page count left-aligned after it, so both numbers grow outwards while the slash stays put.
 * The labels are created in initWithFrame only, so setPage and text need a control made there.
 */
#include "minigames/puzzles/QZPageOfControl.h"

#include "shell/widgets/QZShadowLabel.h"

#include "platform/core/Format.h"
#include "platform/device/DeviceProfile.h"

#include <cmath>

namespace {

std::shared_ptr<QZShadowLabel> pageLabel(int fontSize, platform::Color colour, platform::TextAlignment alignment) {
    auto label = QZShadowLabel::create(platform::Rect{}, fontSize);
    label->setBackgroundColor(platform::Color::clear());
    label->setTextColor(colour);
    label->setTextAlignment(alignment);
    return label;
}

} // namespace

std::shared_ptr<QZPageOfControl> QZPageOfControl::initWithFrame(const platform::Rect& frame) {
    const bool tablet = platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    auto control = std::make_shared<QZPageOfControl>();
    control->setFrame(platform::Rect::make(frame.origin.x, frame.origin.y, tablet ? 400 : 200, tablet ? 100 : 50));
    const double W = control->bounds().size.width;
    const double H = control->bounds().size.height;
    const platform::Color dim = platform::Color::grey(0.8);

    control->currentPageLabel_ = pageLabel(tablet ? 60 : 30, platform::Color::white(), platform::TextAlignment::right);
    control->slashLabel_ = pageLabel(tablet ? 45 : 25, dim, platform::TextAlignment::center);
    control->allPagesLabel_ = pageLabel(tablet ? 45 : 25, dim, platform::TextAlignment::left);

    control->slashLabel_->setText("/");
    control->slashLabel_->sizeToFit();
    // The text must be set and fitted before this width is read. The extra 16 points put 8 on each
    // side of the slash.
    const double s = control->slashLabel_->bounds().size.width + 16;
    const double top = tablet ? 31 : 12;
    const double slashX = std::trunc((W - s) / 2);
    control->slashLabel_->setFrame(platform::Rect::make(slashX, top, std::trunc(s), std::trunc(H - top)));
    const double currentTop = tablet ? 20 : 8;
    // Runs 8 points into the slash label's padding, less a gap of 2 (4 on a tablet). With a slash
    // 8 points wide on a phone, its label spans 88 to 112, this one ends at 94 and the count
    // starts at 106.
    control->currentPageLabel_->setFrame(
        platform::Rect::make(0, currentTop, std::trunc(slashX + 8 - (tablet ? 4 : 2)), std::trunc(H - currentTop)));
    const double countX = std::trunc(slashX + std::trunc(s) - 8 + (tablet ? 4 : 2));
    control->allPagesLabel_->setFrame(platform::Rect::make(countX, top, std::trunc(W - countX), std::trunc(H - top)));

    control->addSubview(control->currentPageLabel_);
    control->addSubview(control->slashLabel_);
    control->addSubview(control->allPagesLabel_);
    return control;
}

void QZPageOfControl::setPage(int page, int pages) {
    currentPageLabel_->setText(platform::format("%d", page + 1));
    allPagesLabel_->setText(platform::format("%d", pages));
}

std::string QZPageOfControl::text() const {
    return currentPageLabel_->text() + " / " + allPagesLabel_->text();
}
