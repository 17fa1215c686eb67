#pragma once

// QZProgressBar: a progress bar drawn from images. The style (0-4) picks a frame image, a bar
// image (a filled part followed by an empty part, each as wide as the mask) and a mask giving the
// bar's shape; a caption sits above the bar in every style but 0. Any other style has no images
// and shows nothing. Main thread only.
//
//   auto bar = QZProgressBar::create(Rect::make(20, 40, 0, 0), 3);
//   bar->setText("Downloading");
//   bar->setProgress(0.25);

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class Image;
class ImageView;
class Label;
} // namespace platform

class QZProgressBar : public platform::View {
public:
    QZProgressBar() = default;
    // Style 0 ignores the frame: the bar sits at the origin with the frame image's size, each side
    // rounded up to an even number of points. Other styles keep the frame's position and take the
    // mask's width and the mask's height plus the caption's.
    static std::shared_ptr<QZProgressBar> create(const platform::Rect& frame, int style = 0);

    // A value outside 0...1, or not a number, is ignored. The bar shows the whole points of
    // mask width x value; a value above 0 that fills less than one point changes nothing shown.
    void setProgress(double progress);
    double progress() const { return currentProgress_; }
    void setText(std::string text);

    int progressStyle() const { return progressStyle_; }
    int labelHeight() const { return labelHeight_; }
    const std::shared_ptr<platform::ImageView>& layerProgress() const { return layerProgress_; }
    const std::shared_ptr<platform::ImageView>& layerBackground() const { return layerBackground_; }
    const std::shared_ptr<platform::Label>& label() const { return label_; }

    // The image with the mask's pixels deciding where it shows (grey read as an image mask).
    static std::shared_ptr<platform::Image> maskImage(const platform::Image& image,
                                                      const platform::Image& mask);

private:
    void build(const platform::Rect& frame, int style);

    bool isIpad_ = false;
    std::shared_ptr<platform::ImageView> layerProgress_;
    int progressStyle_ = 0;
    std::shared_ptr<platform::Label> label_;
    std::shared_ptr<platform::ImageView> layerBackground_;
    std::shared_ptr<platform::Image> barImage_;
    std::shared_ptr<platform::Image> imgMask_;
    int labelHeight_ = 0;
    double currentProgress_ = 0;
};
