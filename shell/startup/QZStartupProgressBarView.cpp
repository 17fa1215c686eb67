/*
 * Lays out the start-up panel and passes progress on to its bar. build() works downwards from the
 * middle of the panel, with the title first and the subtitle under it, then sets the bar on top of
 * the title. The title therefore has to exist before the bar is placed.
 */
#include "shell/startup/QZStartupProgressBarView.h"

#include "shell/foundation/ImageExtras.h"
#include "shell/widgets/QZProgressBar.h"
#include "shell/detail/WidgetSupport.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <cmath>

using platform::Color;
using platform::Rect;
using shell::detail::byFamily;

namespace {

constexpr int kProgressBarStyle = 2;
constexpr double kMinimumFontSize = 8;

// The key is looked up in the main bundle. A translation too wide for the single line shrinks from
// the given font size, down to 8 at the smallest.
std::shared_ptr<platform::Label> makeLabel(const Rect& frame, const std::string& key,
                                           const platform::Font& font) {
    auto label = platform::Label::create(frame);
    label->setText(platform::Bundle::main().localizedString(key));
    label->setFont(font);
    label->setTextColor(Color::white());
    label->setBackgroundColor(Color::clear());
    label->setTextAlignment(platform::TextAlignment::center);
    label->setNumberOfLines(1);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumFontSize(kMinimumFontSize);
    return label;
}

} // namespace

std::shared_ptr<QZStartupProgressBarView> QZStartupProgressBarView::create(const Rect& frame) {
    auto view = std::make_shared<QZStartupProgressBarView>(frame);
    view->build();
    return view;
}

void QZStartupProgressBarView::build() {
    const double w = frame().width();
    const double h = frame().height();
    // Cap of the stretchable background, which keeps its corners undistorted. 40 at scale 1 and 20
    // at scale 2 both span 40 pixels.
    const int cap = byFamily(40, 20);

    background_ = platform::ImageView::create(Rect::make(0, 0, w, h));
    const double scale = byFamily(1.0, 2.0);
    // Without the artwork the panel simply has no background picture; the texts and bar are still
    // built.
    if (auto art = imageNamed(byFamily("buybtn_background_ipad.png", "buybtn_background.png")))
        background_->setImage(art->withScale(scale)->stretchable(cap, cap));
    addSubview(background_);

    const double fontSize = byFamily(18.0, 14.0);
    // Gives 16 for the phone's 14-point font (16.8 truncated) and 21 for the tablet's 18. In a
    // phone panel 84 high, the title starts at 42 and the subtitle at 58, ending at 74.
    const double lineHeight = std::trunc(fontSize * 1.2);
    title_ = makeLabel(Rect::make(0, h * 0.5, w, lineHeight), kTitleText,
                       platform::Font::boldSystemFont(fontSize));
    addSubview(title_);
    subtitle_ = makeLabel(Rect::make(0, title_->frame().maxY(), w, lineHeight), kSubtitleText,
                          platform::Font::systemFont(fontSize));
    addSubview(subtitle_);

    // Created with an empty frame and then asked for its size, so the bar's own dimensions decide
    // the layout. It is centred across the panel, with its bottom edge on the title's top.
    auto bar = QZProgressBar::create(Rect{}, kProgressBarStyle);
    const platform::Size barSize = bar->frame().size;
    bar->setFrame(Rect::make((w - barSize.width) * 0.5, title_->frame().minY() - barSize.height,
                             barSize.width, barSize.height));
    setProgressBar(std::move(bar));
}

void QZStartupProgressBarView::setProgressBar(std::shared_ptr<QZProgressBar> bar) {
    shell::detail::replaceSubview(*this, progressBar_, std::move(bar));
}

// Without a bar the value is dropped; otherwise it is passed on unchanged, with no clamping here.
void QZStartupProgressBarView::setProgress(float progress) {
    if (progressBar_)
        progressBar_->setProgress(progress);
}
