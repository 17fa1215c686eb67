#include "character/QZTuftinWorkProgressBar.h"

#include "shell/widgets/WidgetArt.h"

#include "shell/foundation/QZUtils.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

#include <array>
#include <cmath>

namespace {

using namespace shell::art;
using platform::Rect;

struct GaugeArt {
    const char* fill;
    const char* redLine;
};
// By type: shower, hair dryer, toothbrushing.
constexpr std::array<GaugeArt, 3> kArt{{
    {"tpb_B_layer2.png", "tpb_red_line_B.png"},
    {"tpb_C_layer2.png", "tpb_red_line_C.png"},
    {"tpb_layer2.png", "tpb_red_line.png"},
}};
constexpr char kBackground[] = "tpb_layer1.png";
constexpr char kMask[] = "tpb_layer_mask.png";
constexpr double kTallPhoneDrop = 95;

// The art is drawn as in a bottom-up bitmap of the given height: rectangles are given with y
// growing upwards and drawn upright.
Rect fromBottom(const Rect& rect, double height) {
    return Rect::make(rect.origin.x, height - rect.origin.y - rect.size.height, rect.size.width,
                      rect.size.height);
}

} // namespace

std::shared_ptr<QZTuftinWorkProgressBar>
QZTuftinWorkProgressBar::initWithFrameAndType(const platform::Rect& frame, int type) {
    auto gauge = std::make_shared<QZTuftinWorkProgressBar>();
    gauge->build(frame, type);
    return gauge;
}

void QZTuftinWorkProgressBar::build(const platform::Rect& frame, int type) {
    type_ = type;
    if (type >= 0 && type < int(kArt.size())) {
        progressImgName_ = kArt[type].fill;
        redLineImgName_ = kArt[type].redLine;
    }
    auto background = familyImage(kBackground);
    layerBackground_ = platform::ImageView::createWithImage(background);
    layerProgress_ = platform::ImageView::createWithImage(
        progressImgName_.empty() ? nullptr : familyImage(progressImgName_));
    addSubview(layerBackground_);
    addSubview(layerProgress_);
    // The gauge only shows progress: a touch on it reaches whatever lies beneath.
    setUserInteractionEnabled(false);
    const platform::Size size = sizeOf(background);
    const double drop = isTallPhone() ? kTallPhoneDrop : 0;
    setFrame(Rect::make(frame.origin.x, frame.origin.y + drop, size.width, size.height));
}

void QZTuftinWorkProgressBar::setProgress(float percent) {
    updateBar(std::min(percent, 100.0f));
}

void QZTuftinWorkProgressBar::updateBar(float percent) {
    const double height = sizeOf(layerBackground_->image()).height;
    // Not a number counts as no progress rather than poisoning every coordinate below.
    if (std::isnan(percent) || percent <= 0) {
        layerProgress_->setImage(nullptr);
        return;
    }
    const double margin = isTablet() ? 18 : 9;
    const double inner = std::trunc(height - 2 * margin);
    const double fill = percent * inner * 0.01;
    const double empty = margin + inner - fill;
    const double level = std::trunc(height) - empty;
    layerProgress_->setImage(drawFill(level, empty));
}

std::shared_ptr<platform::Image> QZTuftinWorkProgressBar::drawFill(double level, double empty) const {
    auto mask = familyImage(kMask);
    auto fill = progressImgName_.empty() ? nullptr : familyImage(progressImgName_);
    auto redLine = redLineImgName_.empty() ? nullptr : familyImage(redLineImgName_);
    const platform::Size maskSize = sizeOf(mask);
    if (maskSize.width <= 0 || maskSize.height <= 0)
        return nullptr;
    platform::Context cg(maskSize, mask->scale());
    const platform::Size fillSize = sizeOf(fill);
    const double flipHeight = fillSize.height;
    // The mask is grey: black lets the fill through, white hides it. As clip coverage that is an
    // opaque sheet masked by it.
    auto coverage = platform::Image::filled(mask->pixelWidth(), mask->pixelHeight(), platform::Color::black(),
                                            mask->scale())
                        ->masked(*mask);
    if (coverage)
        cg.clipToMask(*coverage, fromBottom(Rect::make(0, 0, maskSize.width, maskSize.height), flipHeight));
    if (fill)
        cg.drawImage(*fill, fromBottom(Rect::make(0, 0, fillSize.width, fillSize.height), flipHeight));
    // Everything above the level becomes transparent.
    if (empty > 0)
        cg.clearRect(fromBottom(Rect::make(0, level, fillSize.width, empty), flipHeight));
    if (redLine) {
        const platform::Size line = sizeOf(redLine);
        cg.drawImage(*redLine,
                     fromBottom(Rect::make(0, level - line.height / 2, line.width, line.height), flipHeight));
    }
    return cg.makeImage();
}

bool QZTuftinWorkProgressBar::isRetinaImage(const std::shared_ptr<platform::Image>& image) {
    return QZUtils::isRetinaImage(image);
}
