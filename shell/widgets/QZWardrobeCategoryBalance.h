#pragma once

// QZWardrobeCategoryBalance: the coin-balance button: "You have", the number and a coin on a
// stretchable background. setBalance sizes the button to its texts (its origin stays; its height
// is the background's). Layout types 0 and 2 have their art; type 1 and types above 2 have none
// (a zero-sized coin and background) and still lay out. Main thread only.

#include "platform/ui/views/Button.h"

#include <memory>

namespace platform {
class ImageView;
class Label;
} // namespace platform

class QZWardrobeCategoryBalance : public platform::Button {
public:
    QZWardrobeCategoryBalance() : platform::Button(platform::ButtonType::custom) {}
    static std::shared_ptr<QZWardrobeCategoryBalance> create(const platform::Rect& frame, int type);

    int styleType() const { return styleType_; }
    const std::shared_ptr<platform::Label>& label() const { return label_; }
    const std::shared_ptr<platform::Label>& labelPrefix() const { return labelPrefix_; }
    const std::shared_ptr<platform::ImageView>& coinImgView() const { return coinImgView_; }
    // Nothing makes it in this product.
    const std::shared_ptr<platform::ImageView>& btnGetMore() const { return btnGetMore_; }

    void setBalance(int balance);

private:
    void build();

    int styleType_ = 0;
    std::shared_ptr<platform::Label> label_;
    std::shared_ptr<platform::Label> labelPrefix_;
    std::shared_ptr<platform::ImageView> coinImgView_;
    std::shared_ptr<platform::ImageView> btnGetMore_;
    double backgroundHeight_ = 0;
};
