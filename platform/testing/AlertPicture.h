#pragma once

// AlertPicture: an alert's words read off a screenshot of the program, as a user reads them. The
// alert with the words the user must see is drawn alone in a window of the device, at the
// screenshot's scale; the screenshot's alert box must show the same pixels. Tests that run the
// program as a process of its own: drawing makes a window in this process, then puts the UI
// state and the current device back to their defaults. Main thread.
//
//   const auto expected = AlertPicture::draw(Kind::RetinaPhone4Inch, "", "No internet", "OK", 2);
//   EXPECT_LT(expected.pixelsUnlike(*shot), AlertPicture::kStrayPixels);

#include "platform/device/DeviceProfile.h"
#include "platform/graphics/Geometry.h"

#include <memory>
#include <string>

namespace platform {
class Image;
} // namespace platform

namespace platform::testing {

class AlertPicture {
public:
    // Pixels a screenshot of the same words may differ by, where the letters' edges blend with
    // the box over the screen behind it.
    static constexpr int kStrayPixels = 40;

    // The alert with a title, a message and one button, as the device shows it; `scale` pixels a
    // point.
    static AlertPicture draw(DeviceProfile::Kind device, const std::string& title, const std::string& message,
                             const std::string& button, double scale);

    // Pixels of the alert's box (less the margin of its rounded corners) whose colour in the
    // screenshot differs by more than the box's slight see-through lets the screen behind it
    // give; a screenshot of another size differs everywhere.
    int pixelsUnlike(const Image& screenshot) const;

    const std::shared_ptr<Image>& image() const { return image_; }
    // The box, in points.
    const Rect& box() const { return box_; }

private:
    std::shared_ptr<Image> image_;
    Rect box_;
    double scale_ = 1;
};

} // namespace platform::testing
