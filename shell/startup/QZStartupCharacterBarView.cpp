/*
 * Builds the start-up picture and redraws it as progress arrives. build() lays out the background,
 * the two figures and the panel from the screen size and device family. setProgress then filters
 * out small steps and passes the rest to both the panel and showFigure2, which cuts the visible
 * part from the complete figure kept in img_.
 */
#include "shell/startup/QZStartupCharacterBarView.h"

#include "shell/foundation/ImageExtras.h"
#include "shell/foundation/QZLocalizationLib.h"
#include "shell/startup/QZStartupProgressBarView.h"
#include "shell/detail/WidgetSupport.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

using platform::Rect;
using shell::detail::byFamily;

namespace {

constexpr double kTallPhoneHeight = 568;
// Equals the difference between the figures' two phone offsets, 120 and 76, so figures and panel
// move down together on a tall phone.
constexpr double kTallPhoneShift = 44;
constexpr double kFrenchExtraWidth = 40;

// The bundle picture at the family's scale (1 on tablets, 2 elsewhere), whatever file was found.
std::shared_ptr<platform::Image> startupImage(const char* name) {
    auto image = imageNamed(name);
    return image ? image->withScale(byFamily(1.0, 2.0)) : nullptr;
}

// Missing artwork counts as zero-sized, so the layout goes on without it.
platform::Size sizeOf(const std::shared_ptr<platform::Image>& image) {
    return image ? image->size() : platform::Size{};
}

} // namespace

// The subviews are added by build(), so a view made with the constructor alone stays empty.
std::shared_ptr<QZStartupCharacterBarView> QZStartupCharacterBarView::create(const Rect& frame) {
    auto view = std::make_shared<QZStartupCharacterBarView>(frame);
    view->build();
    return view;
}

void QZStartupCharacterBarView::build() {
    const Rect screen = platform::Screen::mainScreen().bounds();
    const bool tallPhone = !shell::detail::isTablet() && screen.height() == kTallPhoneHeight;

    imgBackgroundView_ = platform::ImageView::create(frame());
    imgBackgroundView_->setContentMode(platform::ContentMode::scaleAspectFill);
    imgBackgroundView_->setImage(startupImage(kBackgroundImage));
    addSubview(imgBackgroundView_);

    auto figure1 = startupImage(kFigure1Image);
    // Truncated before halving, so x falls on a whole or half point: a 201-point figure on a
    // 320-point screen gives 119 * 0.5 = 59.5.
    const double x = std::trunc(screen.width() - sizeOf(figure1).width) * 0.5;
    const double y = byFamily(148.0, tallPhone ? 120.0 : 76.0);
    imgHeardBackView_ = platform::ImageView::create(Rect{{x, y}, sizeOf(figure1)});
    imgHeardBackView_->setImage(std::move(figure1));
    addSubview(imgHeardBackView_);

    img_ = startupImage(kFigure2Image);
    // Both figures start at the same x and y, so the revealed part of figure 2 covers the matching
    // part of figure 1 when the pictures are equal in size.
    imgView_ = platform::ImageView::create(Rect{{x, y}, sizeOf(img_)});
    addSubview(imgView_);

    double panelWidth = byFamily(440.0, 220.0);
    // The prefix test also accepts regional forms such as "fr-CA". The panel grows from 220 to 260
    // points on a phone, and the x computed below keeps it centred.
    if (QZLocalizationLib::getUserLanguageSetting().starts_with("fr"))
        panelWidth += kFrenchExtraWidth;
    const double panelHeight = byFamily(168.0, 84.0);
    const double panelX = std::trunc((screen.width() - panelWidth) * 0.5);
    const double panelY = byFamily(700.0, 340.0) + (tallPhone ? kTallPhoneShift : 0);
    setProgressView(QZStartupProgressBarView::create(Rect::make(panelX, panelY, panelWidth, panelHeight)));
    progressView_->setProgress(0);
    showFigure2(0);
}

void QZStartupCharacterBarView::setProgressView(std::shared_ptr<QZStartupProgressBarView> view) {
    shell::detail::replaceSubview(*this, progressView_, std::move(view));
}

// Steps are measured from the last value drawn, and ignored values do not move that mark, so small
// steps add up: after 0.10, 0.13 is dropped and 0.16 is drawn. Once a value above 0 is drawn,
// lower ones are dropped too.
void QZStartupCharacterBarView::setProgress(float progress) {
    if (lastProgress_ > 0 &&
        static_cast<double>(progress) - static_cast<double>(lastProgress_) < kMinimumStep)
        return;
    if (progressView_)
        progressView_->setProgress(progress);
    lastProgress_ = progress;
    showFigure2(progress);
}

void QZStartupCharacterBarView::showFigure2(float progress) {
    if (!img_)
        return;
    const platform::Size size = img_->size();
    const double h = size.height;
    // Values outside 0..1 show nothing or all of it, never a stretched figure.
    double top = std::trunc(h - static_cast<double>(progress) * h);
    // NaN needs its own test because std::clamp would pass it through; it counts as nothing
    // revealed. For a height of 200, progress 0.25 gives top = 150, leaving the bottom 50 points
    // visible.
    top = std::isnan(top) ? h : std::clamp(top, 0.0, h);
    if (h - top <= 0) {
        imgView_->setImage(nullptr);
        return;
    }
    // The bottom rows of figure 2, in place on a transparent canvas of the figure's size.
    const double scale = img_->scale();
    // The crop is given in the image's pixels, hence the scale: at scale 2, a top of 150 points is
    // pixel row 300. If the crop fails, the previous picture stays.
    auto part = img_->cropped(Rect::make(0, top * scale, size.width * scale, (h - top) * scale));
    if (!part)
        return;
    platform::Context canvas(size, scale);
    canvas.drawImage(*part, Rect::make(0, top, size.width, h - top));
    imgView_->setImage(canvas.makeImage());
}
