#pragma once

// QZBigAboutButton: one of the about screen's large buttons: its picture with a black title in
// its left part, centred vertically and shrunk to fit.

#include "platform/ui/views/Button.h"

#include <memory>
#include <string>

class QZLabel;

class QZBigAboutButton : public platform::Button {
public:
    QZBigAboutButton() : platform::Button(platform::ButtonType::custom) {}
    // At the point, in the image's size.
    static std::shared_ptr<QZBigAboutButton>
    create(platform::Point point, std::shared_ptr<platform::Image> image, const std::string& title);

    const std::shared_ptr<QZLabel>& label() const { return label_; }

private:
    std::shared_ptr<QZLabel> label_;
};
