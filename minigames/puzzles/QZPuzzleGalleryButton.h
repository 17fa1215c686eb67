#pragma once

// QZPuzzleGalleryButton: the look of a puzzle page's PLAY, UNLOCK and UNLOCK ALL buttons: a
// stretchable picture with a centred dark title in a bold font. Main thread only.

#include "shell/widgets/QZStretchableButton.h"

#include <memory>
#include <string>

class QZPuzzleGalleryButton : public QZStretchableButton {
public:
    static std::shared_ptr<QZPuzzleGalleryButton> initWithImage(std::shared_ptr<platform::Image> image);
    std::string className() const override { return "QZPuzzleGalleryButton"; }

protected:
    void customButtonImplementation() override;
};
