/*
 * Draws kitten poses onto new canvases, either as full frames over a room or alone in a given
 * rectangle. The constructor paints the room once; `render` then copies that picture under each
 * pose, while `renderPlaced` does without it. Both work by setting up the cairo transform so that
 * `KittenPainter` can draw in the same phone-frame points whatever the device or target size.
 */
#include "resources/detail/FrameRenderer.h"

#include "resources/detail/painters/KittenPainter.h"
#include "resources/detail/painters/RoomPainter.h"

#include <cmath>

namespace resgen {

// The origin is moved to the left edge of the phone frame, so the room has to start left of it on
// a tablet: it spans -32 to 352 points, which is 384 points or 768 pixels. On a phone it spans 0
// to 320.
FrameRenderer::FrameRenderer(Device device) : device_(device)
{
    room_ = std::make_unique<Canvas>(pixelWidth(device), kPixelHeight, kScale);
    double offset = offsetPt(device);
    cairo_translate(room_->cr(), offset, 0);
    RoomPainter::paint(*room_, -offset, 320 + offset);
    // Finishes pending drawing, so the surface is complete before `render` uses it as a source.
    cairo_surface_flush(room_->surface());
}

std::unique_ptr<Canvas> FrameRenderer::render(const KittenPose& pose) const
{
    auto canvas = std::make_unique<Canvas>(pixelWidth(device_), kPixelHeight, kScale);
    cairo_t* cr = canvas->cr();
    double offset = offsetPt(device_);
    cairo_translate(cr, offset, 0);
    cairo_save(cr);
    // Scales about the point (zoomX, zoomY), which stays where it is. With zoom 2 and zoomX 160, a
    // point at 170 moves to 160 + 2 * 10 = 180. Room and kitten are both drawn under this
    // transform, so they grow together.
    cairo_translate(cr, pose.zoomX, pose.zoomY);
    cairo_scale(cr, pose.zoom, pose.zoom);
    cairo_translate(cr, -pose.zoomX, -pose.zoomY);
    // The room picture is in pixels and already includes the tablet margin, so the offset is
    // undone and the scale halved for it alone. On a tablet its pixel 64 lands at 64 / 2 - 32 = 0,
    // the phone frame's left edge. The restore brings back frame points for the kitten.
    cairo_save(cr);
    cairo_translate(cr, -offset, 0);
    cairo_scale(cr, 1 / kScale, 1 / kScale);
    cairo_set_source_surface(cr, room_->surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    KittenPainter::paint(*canvas, pose);
    cairo_restore(cr);
    cairo_surface_flush(canvas->surface());
    return canvas;
}

// The pose's zoom is not applied here, as the box alone decides the size. A 140 x 185 point
// rectangle gives 280 x 370 pixels on a phone and 140 x 185 on a tablet.
std::unique_ptr<Canvas> FrameRenderer::renderPlaced(const KittenPose& pose, const RectPt& rect) const
{
    const double scale = archiveScale(device_);
    auto canvas = std::make_unique<Canvas>(static_cast<int>(std::lround(rect.w * scale)),
                                           static_cast<int>(std::lround(rect.h * scale)), scale);
    cairo_t* cr = canvas->cr();
    // Cairo applies the later call first: the box corner (25, 95) moves to the origin, then the
    // box is scaled. For a 140 x 185 rectangle the factor is 0.5 both ways, so the far corner
    // (305, 465) lands at (140, 185). Width and height scale separately, so a rectangle of other
    // proportions stretches the kitten.
    cairo_scale(cr, rect.w / kKittenBox.w, rect.h / kKittenBox.h);
    cairo_translate(cr, -kKittenBox.x, -kKittenBox.y);
    KittenPainter::paint(*canvas, pose);
    cairo_surface_flush(canvas->surface());
    return canvas;
}

} // namespace resgen
