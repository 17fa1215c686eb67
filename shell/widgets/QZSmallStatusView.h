#pragma once

// QZSmallStatusView: a small status bubble. updateStatus sizes a stretched "small_status_bg.png"
// around the text, centred in the view's width; the view keeps its position and width and takes
// the text's height.

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
class Label;
} // namespace platform

class QZSmallStatusView : public platform::View {
public:
    QZSmallStatusView() = default;
    static std::shared_ptr<QZSmallStatusView> create(const platform::Rect& frame);

    void updateStatus(std::string text);

    const std::shared_ptr<platform::ImageView>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<platform::Label>& label() const { return label_; }

private:
    void setUp();

    std::shared_ptr<platform::ImageView> backgroundView_;
    std::shared_ptr<platform::Label> label_;
};
