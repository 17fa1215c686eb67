#pragma once

// QZTuftinWorkProgressBar: the vertical gauge shown over the scene while the user showers, dries
// or brushes the kitten. It fills from the bottom with the activity's progress, clipped to the
// tube's mask, with a red line at the fill level. It takes no touches: they reach the views
// beneath it. Main thread only.
//
//   auto gauge = QZTuftinWorkProgressBar::initWithFrameAndType(Rect::make(250, 60, 0, 0),
//                                                              QZTuftinWorkProgressBar::kTypeShower);
//   scene->view()->addSubview(gauge);
//   gauge->setProgress(50);       // percent
//
// A missing picture makes its part empty: without the background the gauge has size 0.

#include "platform/graphics/Geometry.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class Image;
class ImageView;
} // namespace platform

class QZTuftinWorkProgressBar : public platform::View {
public:
    static constexpr int kTypeShower = 0;
    static constexpr int kTypeHairDryer = 1;
    static constexpr int kTypeToothbrushing = 2;

    QZTuftinWorkProgressBar() = default;
    // The gauge at the frame's origin (95 pt lower on 568-pt phones), the background image's
    // size; the given width and height are not used. The fill shows full until the first update.
    static std::shared_ptr<QZTuftinWorkProgressBar> initWithFrameAndType(const platform::Rect& frame,
                                                                         int type);

    std::string className() const override { return "QZTuftinWorkProgressBar"; }

    // updateBar with the percentage capped at 100.
    void setProgress(float percent);
    // Redraws the fill up to the percentage of the tube's inside (0 or less, or not a number:
    // no fill at all).
    void updateBar(float percent);

    // True for an image of scale 2.
    static bool isRetinaImage(const std::shared_ptr<platform::Image>& image);

    int type() const { return type_; }
    // The phone name of the type's fill image; empty for another type.
    const std::string& progressImgName() const { return progressImgName_; }
    const std::shared_ptr<platform::ImageView>& layerBackground() const { return layerBackground_; }
    const std::shared_ptr<platform::ImageView>& layerProgress() const { return layerProgress_; }

private:
    void build(const platform::Rect& frame, int type);
    std::shared_ptr<platform::Image> drawFill(double level, double empty) const;

    std::shared_ptr<platform::ImageView> layerBackground_;
    std::shared_ptr<platform::ImageView> layerProgress_;
    std::string progressImgName_;
    std::string redLineImgName_;
    int type_ = 0;
};
