/*
 * Renders the tutorial film in a phone and a tablet size and appends each as a named file to the
 * bundle list. tutorialMovies picks the sizes, movie gives the encoder a callback that draws one
 * frame on a fresh canvas and copies out its pixels, and drawFrame works out the whole picture
 * from the frame number. No state carries over between frames.
 */
#include "resources/detail/BundlePages.h"

#include "resources/MediaCodec.h"
#include "resources/detail/painters/Canvas.h"
#include "resources/detail/painters/KittenPainter.h"
#include "resources/detail/painters/RoomPainter.h"
#include "resources/detail/painters/UiPainters.h"

#include <cmath>
#include <cstring>

namespace resgen::pages {

namespace {

constexpr int kFps = 10;
constexpr int kSecondsPerButton = 1;
constexpr int kButtons = 4;

// One frame of the tutorial: the kitten points at each care button in turn, the button lights
// up. Drawn in the phone movie's 204 x 268 units; the tablet movie is the same scaled.
void drawFrame(const Canvas& canvas, int frame)
{
    cairo_t* cr = canvas.cr();
    // 420 room units fill the height of 268, so the width shows about 320 of them, centred on x =
    // 160 and starting at y = 50.
    const double roomScale = 268.0 / 420;
    cairo_save(cr);
    cairo_scale(cr, roomScale, roomScale);
    cairo_translate(cr, -(320 - 204 / roomScale) / 2, -50);
    RoomPainter::paint(canvas, -80, 400);
    cairo_restore(cr);

    // Frame 25 gives target 2 and t 0.5. The clamp keeps target at 3 for the extra second that
    // movie adds.
    int target = std::min(kButtons - 1, frame / (kFps * kSecondsPerButton));
    double t = (frame % (kFps * kSecondsPerButton)) / static_cast<double>(kFps * kSecondsPerButton);
    KittenPose pose = restPose(0);
    pose.armRight.lift = 1.05 - 0.2 * target;
    pose.armRight.swing = -30 + 20 * target + 4 * std::sin(2 * M_PI * t);
    pose.lookX = 1;
    pose.lookY = -0.6 + 0.4 * target;
    pose.happy = t > 0.6 ? 1 : 0;
    cairo_save(cr);
    cairo_scale(cr, 0.52, 0.52);
    cairo_translate(cr, -30, 20);
    KittenPainter::paint(canvas, pose);
    cairo_restore(cr);

    static const int kTypes[kButtons] = {2, 1, 0, 3}; // shower, dryer, toothbrush, paper
    for (int i = 0; i < kButtons; ++i) {
        double size = 38, x = 160, y = 40 + i * 52;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, size / 60, size / 60);
        ImageSpec button{};
        button.param = kTypes[i] * 10 + (i == target ? 4 : 0);
        paintCareButton(const_cast<Canvas&>(canvas), button, {60, 60}, Device::Phone);
        cairo_restore(cr);
        if (i == target) {
            // The ring swells twice a second, its radius running between 0.52 and 0.68 of the
            // button size.
            cairo_arc(cr, x + size / 2, y + size / 2, size * (0.6 + 0.08 * std::sin(2 * M_PI * t * 2)), 0,
                      2 * M_PI);
            canvas.setColour(Colour::hex(0xFFFFFF, 0.9));
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
        }
    }
}

Bytes movie(int width, int height)
{
    // 10 * 1 * 4 + 10 = 50 frames, so the last button stays lit for two seconds.
    const int frames = kFps * kSecondsPerButton * kButtons + kFps;
    return MediaCodec::encodeMovie(width, height, kFps, frames, [&](int i, std::vector<std::uint8_t>& bgra) {
        Canvas canvas(width, height, width / 204.0);
        canvas.clear(Colour::hex(0xFFFFFF));
        drawFrame(canvas, i);
        cairo_surface_flush(canvas.surface());
        const unsigned char* data = cairo_image_surface_get_data(canvas.surface());
        int stride = cairo_image_surface_get_stride(canvas.surface());
        // Rows are copied one by one because cairo's stride may be wider than width * 4 bytes.
        for (int y = 0; y < height; ++y)
            std::memcpy(&bgra[static_cast<size_t>(y) * width * 4], data + static_cast<size_t>(y) * stride,
                        static_cast<size_t>(width) * 4);
    });
}

} // namespace

void tutorialMovies(std::vector<BundleFile>& out, bool phone, bool tablet)
{
    // The overlay's frame is 204 x 268 (432 x 565); the movies keep its proportions in even sizes.
    if (phone)
        out.push_back({"puzzle_instructions.mp4", movie(204, 268)});
    if (tablet)
        out.push_back({"puzzle_instructions_ipad.mp4", movie(432, 564)});
}

} // namespace resgen::pages
