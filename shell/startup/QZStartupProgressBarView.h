#pragma once

// QZStartupProgressBarView: the panel of the start-up screen: a stretchable background, the texts
// "Extracting animations..." and "(only on first launch)" and a style-2 QZProgressBar above them.
// Main thread.

#include "platform/ui/View.h"

#include <memory>

namespace platform {
class ImageView;
class Label;
} // namespace platform

class QZProgressBar;

class QZStartupProgressBarView : public platform::View {
public:
    static constexpr const char* kTitleText = "Extracting animations...";
    static constexpr const char* kSubtitleText = "(only on first launch)";

    explicit QZStartupProgressBarView(const platform::Rect& frame = {}) : platform::View(frame) {}
    static std::shared_ptr<QZStartupProgressBarView> create(const platform::Rect& frame);

    // Forwarded to the progress bar.
    void setProgress(float progress);
    const std::shared_ptr<QZProgressBar>& progressBar() const { return progressBar_; }
    void setProgressBar(std::shared_ptr<QZProgressBar> bar);

    const std::shared_ptr<platform::ImageView>& backgroundView() const { return background_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return title_; }
    const std::shared_ptr<platform::Label>& subtitleLabel() const { return subtitle_; }

private:
    void build();

    std::shared_ptr<platform::ImageView> background_;
    std::shared_ptr<platform::Label> title_;
    std::shared_ptr<platform::Label> subtitle_;
    std::shared_ptr<QZProgressBar> progressBar_;
};
