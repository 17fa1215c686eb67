/*
 * Shows progress by shifting a bar image behind a fixed mask, with a frame image laid on top.
 * build picks the images by style and device, sizes the view and stacks caption, progress layer
 * and frame layer. setProgress then cuts out the piece of the bar to show, masks it and hands it
 * to the progress layer. It relies on the images and the caption height set by build, so a bar has
 * to come from create.
 */
#include "shell/widgets/QZProgressBar.h"

#include "shell/foundation/ImageExtras.h"
#include "shell/detail/WidgetSupport.h"

#include "platform/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <array>
#include <cmath>

using platform::Color;
using platform::Rect;

namespace {

struct StyleImages {
    const char* frame;
    const char* bar;
    const char* mask;
};

struct Style {
    StyleImages phone;
    StyleImages tablet;
};

constexpr StyleImages kListImages{"addons-pb-layer1-list.png", "addons-pb-layer2-list.png",
                                  "addons-pb-mask.png"};
constexpr StyleImages kDetailTablet{"addons-pb-layer1-detail_iPad.png", "addons-pb-layer2-detail_iPad.png",
                                    "addons-pb-mask_iPad.png"};

// The style number is the index, so the order of the rows matters. Styles 1 and 2 use the same
// images on phone and tablet.
constexpr std::array<Style, 5> kStyles{{
    {{"pb-layer1.png", "pb-layer2.png", "pb-mask.png"},
     {"pb-layer1Ipad.png", "pb-layer2Ipad.png", "pb-maskIpad.png"}},
    {kListImages, kListImages},
    {kListImages, kListImages},
    {{"addons-pb-layer1-detail.png", "addons-pb-layer2-detail.png", "addons-pb-mask.png"}, kDetailTablet},
    {{"pb-layer1-dravet.png", "pb-layer2-dravet.png", "addons-pb-mask.png"},
     {"pb-layer1-dravet_iPad.png", "pb-layer2-dravet_iPad.png", "addons-pb-mask_iPad.png"}},
}};

const Color kCaptionDark = Color::rgb255(47, 60, 70);

// Rounded up to a whole, even number of points.
double evenCeil(double points) {
    // 12 stays 12, while 12.2 becomes 13 and then 14.
    const double whole = std::ceil(points);
    return std::fmod(whole, 2) == 0 ? whole : whole + 1;
}

platform::Size sizeOf(const std::shared_ptr<platform::Image>& image) {
    return image ? image->size() : platform::Size{};
}

} // namespace

std::shared_ptr<QZProgressBar> QZProgressBar::create(const Rect& frame, int style) {
    auto bar = std::make_shared<QZProgressBar>();
    bar->build(frame, style);
    return bar;
}

void QZProgressBar::build(const Rect& frame, int style) {
    isIpad_ = shell::detail::isTablet();
    progressStyle_ = style;
    layerProgress_ = platform::ImageView::create();
    label_ = platform::Label::create();
    layerBackground_ = platform::ImageView::create();
    // A style outside the table leaves the bar and mask null; setProgress then records the value
    // but draws nothing.
    if (style >= 0 && style < static_cast<int>(kStyles.size())) {
        const StyleImages& names = isIpad_ ? kStyles[static_cast<std::size_t>(style)].tablet
                                           : kStyles[static_cast<std::size_t>(style)].phone;
        // If the image is missing, the empty view made above stays in place, so the later calls on
        // layerBackground_ still have an object.
        if (auto frameImage = imageNamed(names.frame))
            layerBackground_ = platform::ImageView::createWithImage(std::move(frameImage));
        barImage_ = imageNamed(names.bar);
        imgMask_ = imageNamed(names.mask);
    }

    // The caption.
    labelHeight_ = 13;
    double fontSize = 12;
    if (isIpad_ && style == 3) {
        labelHeight_ = 26;
        fontSize = 24;
    } else if (isIpad_ && style == 2) {
        labelHeight_ = 19;
        fontSize = 17;
    }
    const platform::Size mask = sizeOf(imgMask_);
    label_->setFrame(Rect::make(0, 0, mask.width, labelHeight_));
    label_->setFont(platform::Font::systemFont(fontSize));
    label_->setTextAlignment(platform::TextAlignment::center);
    label_->setBackgroundColor(Color::clear());
    switch (style) {
    case 1:
        label_->setTextColor(kCaptionDark);
        label_->setShadowColor(Color::white());
        break;
    case 2:
        label_->setTextColor(Color::white());
        label_->setShadowColor(Color::grey(0.5));
        break;
    case 3:
    case 4:
        label_->setTextColor(Color::white());
        label_->setShadowColor(kCaptionDark);
        break;
    default:
        break;
    }
    addSubview(label_);

    if (style == 0) {
        // Style 0 reserves no room for the caption, so the layers below are not pushed down.
        labelHeight_ = 0;
        const platform::Size frameSize = sizeOf(layerBackground_->image());
        // The size comes from the frame art, and the origin is (0, 0) whatever frame was passed
        // in.
        setFrame(Rect::make(0, 0, evenCeil(frameSize.width), evenCeil(frameSize.height)));
    } else {
        // A mask 150 by 12 with a caption height of 13 gives a view of 150 by 25.
        setFrame(Rect{frame.origin, {mask.width, mask.height + labelHeight_}});
    }

    // Added before the frame layer, so that the frame is drawn over the progress.
    addSubview(layerProgress_);
    Rect backgroundFrame = layerBackground_->frame();
    backgroundFrame.origin.y += labelHeight_;
    layerBackground_->setFrame(backgroundFrame);
    addSubview(layerBackground_);
}

void QZProgressBar::setProgress(double progress) {
    // NaN fails every comparison, so it is ruled out by name before the range check.
    if (std::isnan(progress) || progress < 0 || progress > 1)
        return;
    // Stored before the image checks, so the value is kept even when nothing can be drawn.
    currentProgress_ = progress;
    if (!barImage_ || !imgMask_)
        return;
    const double w = imgMask_->size().width;
    const double h = imgMask_->size().height;
    const double filled = std::floor(w * progress);
    if (progress > 0 && filled == 0)
        return;

    const bool retinaBar = barImage_->scale() == 2.0;
    const double k = retinaBar ? 2 : 1;
    // The cut starts further left as progress grows, which moves the bar to the right under the
    // mask. With w = 150, progress 0.5 and a bar of scale 2, filled is 75 and the cut starts at
    // (150 - 75) * 2 = 150 and is 300 wide.
    auto cut = barImage_->cropped(Rect::make((w - filled) * k, 0, w * k, h * k));
    if (cut)
        cut = cut->cropped(Rect::make(0, 0, w * k, h * k));
    if (!cut)
        return;
    auto shown = maskImage(*cut, *imgMask_);
    if (!shown)
        return;
    // Brings the doubled size back to points: 300 pixels across count as 150, the mask's width.
    if (retinaBar)
        shown = shown->withScale(2);

    double x = 0;
    double y = labelHeight_;
    // Style 0 sets the progress in from the frame's edges; the other styles put it at the left
    // edge, straight below the caption.
    if (progressStyle_ == 0) {
        x = isIpad_ ? 26 : 13;
        y = labelHeight_ + (isIpad_ ? 25 : (retinaBar ? 12.5 : 12));
    }
    // The size has to be read before the next line moves the image away.
    layerProgress_->setFrame(Rect{{x, y}, shown->size()});
    layerProgress_->setImage(std::move(shown));
}

void QZProgressBar::setText(std::string text) {
    label_->setText(std::move(text));
}

std::shared_ptr<platform::Image> QZProgressBar::maskImage(const platform::Image& image,
                                                          const platform::Image& mask) {
    return image.masked(mask);
}
