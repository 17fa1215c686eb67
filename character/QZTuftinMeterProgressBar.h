#pragma once

// QZTuftinMeterProgressBar: the full-screen "Toothbrush Timer" panel of automatic brushing: a
// horizontal meter that fills as brushing goes on, the time left as "m:ss" in a digital-clock
// font, a seconds spinner that turns a quarter each second, and a close button (touch-down) that
// tells the delegate. Main thread only.
//
//   auto panel = QZTuftinMeterProgressBar::initWithFrameAndDelegate(Rect{}, scene);   // not retained
//   scene->view()->addSubview(panel);
//   panel->setProgressAndTimeRemaining(25, 67.5);   // 25 %, "1:08"

#include "platform/graphics/Geometry.h"
#include "platform/ui/views/Control.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class Image;
class ImageView;
class Label;
} // namespace platform

class QZTuftinMeterProgressBarDelegate {
public:
    virtual ~QZTuftinMeterProgressBarDelegate() = default;
    // The panel's close button was touched: automatic brushing ends.
    virtual void autoToothBrush() {}
};

class QZTuftinMeterProgressBar : public platform::Control {
public:
    QZTuftinMeterProgressBar() = default;
    // The panel over the whole screen (the given frame is replaced), its height cut at the meter's
    // bottom, with the meter, time and spinner shown (toggleTimer(true)).
    static std::shared_ptr<QZTuftinMeterProgressBar>
    initWithFrameAndDelegate(const platform::Rect& frame,
                             std::weak_ptr<QZTuftinMeterProgressBarDelegate> delegate);

    std::string className() const override { return "QZTuftinMeterProgressBar"; }

    // Adds (true) or removes (false) the meter background, its fill, the time and the spinner.
    void toggleTimer(bool on);
    // Tells the delegate to end automatic brushing.
    void close();

    // The image turned by the angle (degrees, clockwise on screen) about its centre, in a new
    // image of the same size and scale; null for null.
    static std::shared_ptr<platform::Image> rotateImage(const std::shared_ptr<platform::Image>& image,
                                                        int degrees);
    // True for an image of scale 2.
    static bool isRetinaImage(const std::shared_ptr<platform::Image>& image);

    // Redraws the meter fill to the percentage and shows the whole seconds of the time left and
    // the spinner frame of that second. A time below 0 or not a number shows 0:00; a percentage
    // that is not a number shows no fill.
    void updateBarAndTimeRemaining(float percent, float seconds);
    // updateBarAndTimeRemaining with the percentage capped at 100 and the time rounded up to the
    // next whole second (0.99 s added).
    void setProgressAndTimeRemaining(float percent, float seconds);

    std::shared_ptr<QZTuftinMeterProgressBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QZTuftinMeterProgressBarDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const std::shared_ptr<platform::ImageView>& layerBackground() const { return layerBackground_; }
    const std::shared_ptr<platform::ImageView>& layerProgress() const { return layerProgress_; }
    const std::shared_ptr<platform::Label>& timer() const { return timer_; }
    const std::shared_ptr<platform::ImageView>& tickAnimation() const { return tickAnimation_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }

private:
    void build();
    void buildHeader(double width, double height);
    void buildMeter(double width, double height);
    std::shared_ptr<platform::Image> drawMeter(float percent) const;

    std::shared_ptr<platform::ImageView> layerBackground_;
    std::shared_ptr<platform::ImageView> layerProgress_;
    std::shared_ptr<platform::Label> timer_;
    std::shared_ptr<platform::ImageView> tickAnimation_;
    std::weak_ptr<QZTuftinMeterProgressBarDelegate> delegate_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Button> closeButton_;
};
