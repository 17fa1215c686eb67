#pragma once

// QZStartupCharacterBarView: the product's start-up screen. A full-screen background, figure 1
// shown whole and figure 2 over it, revealed from its bottom edge as the progress grows, with the
// progress panel (QZStartupProgressBarView) below. Main thread.
//
// Progress updates smaller than 0.05 after the first value above 0 are ignored, so the figure is
// redrawn at most twenty times however finely the work reports.

#include "shell/startup/QZStartupProgressView.h"

#include <memory>

namespace platform {
class Image;
class ImageView;
} // namespace platform

class QZStartupProgressBarView;

class QZStartupCharacterBarView : public QZStartupProgressView {
public:
    static constexpr const char* kBackgroundImage = "extractbackground_tuftin.jpg";
    static constexpr const char* kFigure1Image = "extractfigure1_tuftin.png";
    static constexpr const char* kFigure2Image = "extractfigure2_tuftin.png";
    static constexpr double kMinimumStep = 0.05;

    explicit QZStartupCharacterBarView(const platform::Rect& frame = {}) : QZStartupProgressView(frame) {}
    static std::shared_ptr<QZStartupCharacterBarView> create(const platform::Rect& frame);

    void setProgress(float progress) override;
    float lastProgress() const { return lastProgress_; }

    const std::shared_ptr<QZStartupProgressBarView>& progressView() const { return progressView_; }
    void setProgressView(std::shared_ptr<QZStartupProgressBarView> view);

    const std::shared_ptr<platform::ImageView>& imgBackgroundView() const { return imgBackgroundView_; }
    const std::shared_ptr<platform::ImageView>& imgHeardBackView() const { return imgHeardBackView_; }
    const std::shared_ptr<platform::ImageView>& imgView() const { return imgView_; }
    const std::shared_ptr<platform::Image>& img() const { return img_; }

private:
    void build();
    void showFigure2(float progress);

    std::shared_ptr<platform::ImageView> imgBackgroundView_;
    std::shared_ptr<platform::ImageView> imgHeardBackView_;
    std::shared_ptr<platform::Image> img_;
    std::shared_ptr<platform::ImageView> imgView_;
    float lastProgress_ = 0;
    std::shared_ptr<QZStartupProgressBarView> progressView_;
};
