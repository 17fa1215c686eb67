#pragma once

// MediaButton: the gallery's promotion answer button, a custom button the size of its
// "mediaOkButton" background with a black title. Main thread only.

#include "platform/graphics/Geometry.h"
#include "platform/ui/views/Button.h"

#include <memory>

class MediaButton : public platform::Button {
public:
    MediaButton() : Button(platform::ButtonType::custom) {}
    static std::shared_ptr<MediaButton> customMediaButtonAtPosition(platform::Point position);
    std::string className() const override { return "MediaButton"; }
};
