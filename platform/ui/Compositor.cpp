#include "platform/ui/Compositor.h"

#include "platform/ui/ScaledContents.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include "platform/core/Error.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform {

namespace {

double resolveScale(double scale) {
    return scale > 0 && std::isfinite(scale) ? scale : Screen::mainScreen().scale();
}

// A layer's corners: never more than half its shorter side.
double cornerRadiusOf(const View& view, const Rect& bounds) {
    const double radius = view.cornerRadius();
    if (!(radius > 0) || !std::isfinite(radius))
        return 0;
    return std::min(radius, std::min(bounds.size.width, bounds.size.height) / 2);
}

void drawContent(Context& context, View& view, const View::Presentation& shown, double alpha) {
    const Rect& bounds = shown.bounds;
    const Color background = shown.backgroundColor;
    if (background.alpha > 0) {
        context.setFillColor(background);
        context.setAlpha(alpha);
        if (const double radius = cornerRadiusOf(view, bounds); radius > 0) {
            context.beginPath();
            context.addRoundedRect(bounds, radius);
            context.fillPath();
        } else {
            context.fillRect(bounds);
        }
    }
    // A view that renders its own contents may draw them again at a snapshot's larger scale.
    auto* scaled = dynamic_cast<ScaledContents*>(&view);
    if (const auto contents = scaled ? scaled->contentsAtScale(context.scale()) : view.layerContents()) {
        context.setAlpha(alpha);
        context.drawImage(*contents, contentModeRect(view.contentMode(), contents->size(), bounds));
    }
    context.save();
    context.setAlpha(alpha);
    view.draw(context, bounds);
    context.restore();
}

void drawTree(Context& context, View& view, const View::Presentation& shown, double alpha) {
    const Rect bounds = shown.bounds;
    context.save();
    const double radius = cornerRadiusOf(view, bounds);
    if (view.clipsToBounds() && radius > 0) {
        context.beginPath();
        context.addRoundedRect(bounds, radius);
        context.clip();
    } else if (view.clipsToBounds()) {
        context.clipToRect(bounds);
    }
    const Rect visible = context.clipBoundingBox();
    const bool onCanvas = bounds.intersects(visible) || bounds.isEmpty();
    if (onCanvas)
        drawContent(context, view, shown, alpha);
    if (onCanvas || !view.clipsToBounds()) {
        // A snapshot: drawing hooks must not change the tree, but a copy keeps a mistake harmless.
        const auto subviews = view.subviews();
        for (const auto& sub : subviews)
            Compositor::drawView(context, *sub, alpha);
    }
    // The border lies inside the bounds, over the content and the subviews.
    const double border = view.borderWidth();
    if (onCanvas && border > 0 && std::isfinite(border) && view.borderColor().alpha > 0) {
        const double half = std::min(border, std::min(bounds.size.width, bounds.size.height) / 2) / 2;
        const Rect inner{{bounds.origin.x + half, bounds.origin.y + half},
                         {bounds.size.width - 2 * half, bounds.size.height - 2 * half}};
        context.setStrokeColor(view.borderColor());
        context.setAlpha(alpha);
        context.setLineWidth(2 * half);
        context.beginPath();
        if (radius > 0)
            context.addRoundedRect(inner, std::max(0.0, radius - half));
        else
            context.addRect(inner);
        context.strokePath();
    }
    context.restore();
}

} // namespace

Compositor::Compositor(std::weak_ptr<Window> window) : window_(std::move(window)) {}

Compositor::~Compositor() = default;

void Compositor::drawView(Context& context, View& view, double inheritedAlpha) {
    if (view.isHidden())
        return;
    const View::Presentation shown = view.presentation();
    const double alpha = inheritedAlpha * shown.alpha;
    if (alpha < 0.001)
        return;
    context.save();
    const Rect& b = shown.bounds;
    const Point anchor = view.anchorPoint();
    context.concat(AffineTransform::translation(-b.origin.x - b.size.width * anchor.x,
                                                -b.origin.y - b.size.height * anchor.y)
                       .concat(shown.transform)
                       .concat(AffineTransform::translation(shown.center.x, shown.center.y)));
    drawTree(context, view, shown, alpha);
    context.restore();
}

bool Compositor::needsFrame(double scale) const {
    const auto window = window_.lock();
    if (!window)
        return false;
    return !context_ || context_->scale() != resolveScale(scale) ||
           generation_ != window->displayGeneration() || canvasSize_ != window->bounds().size ||
           View::animationsEndTime() > renderedAt_;
}

const std::uint32_t* Compositor::renderFrame(double scale) {
    return draw(scale, false);
}

const std::uint32_t* Compositor::updateFrame(double scale) {
    // What a presenter draws is what the screen shows.
    if (const auto window = window_.lock())
        ScaledContents::setPresentationScale(window, resolveScale(scale));
    return draw(scale, true);
}

const std::uint32_t* Compositor::draw(double scale, bool changesOnly) {
    const auto window = window_.lock();
    if (!window)
        return nullptr;
    scale = resolveScale(scale);
    window->layoutIfNeeded();
    const Size size = window->bounds().size;
    // What changed since the kept frame, when it is confined and the canvas still fits.
    std::optional<Rect> changed;
    const bool fits = context_ && context_->scale() == scale && canvasSize_ == size;
    if (changesOnly && fits && View::animationsEndTime() <= renderedAt_)
        changed = window->changedSince(generation_);
    if (!fits) {
        context_ = std::make_unique<Context>(size, scale);
        // The window's pictures are shrunk once to its scale rather than every frame.
        context_->keepScaledPictures();
        canvasSize_ = size;
    }
    Context& cg = *context_;
    const Rect canvas = Rect::make(0, 0, cg.pixelWidth(), cg.pixelHeight());
    Rect pixels = canvas;
    if (changed) {
        // Whole pixels, so the edge of the redrawn part is not blended with the old frame.
        const Rect moved = changed->offsetBy(-window->bounds().origin.x, -window->bounds().origin.y);
        pixels = Rect::make(moved.origin.x * scale, moved.origin.y * scale, moved.size.width * scale,
                            moved.size.height * scale)
                     .integral()
                     .intersection(canvas);
        if (pixels.isNull())
            pixels = Rect{};
    }
    lastDrawn_ = pixels;
    if (!pixels.isEmpty()) {
        const Rect all{{0, 0}, size};
        cg.save();
        if (changed)
            cg.clipToRect(Rect::make(pixels.origin.x / scale, pixels.origin.y / scale,
                                     pixels.size.width / scale, pixels.size.height / scale));
        // Every pixel, the last partly covered column and row too: a kept canvas must not keep
        // what the frame before left there.
        cg.clearRect(Rect::make(0, 0, cg.pixelWidth() / scale, cg.pixelHeight() / scale));
        cg.setFillColor(Color::black());
        cg.fillRect(all);
        // The window is the root: its own space is the canvas.
        cg.translateBy(-window->bounds().origin.x, -window->bounds().origin.y);
        if (!window->isHidden()) {
            const View::Presentation shown = window->presentation();
            drawTree(cg, *window, shown, shown.alpha);
        }
        cg.restore();
    }
    // A whole frame drew every picture shown: the copies it did not ask for are no longer shown.
    cg.sweepScaledPictures(!changed);
    generation_ = window->displayGeneration();
    renderedAt_ = Clock::shared().monotonic();
    return cg.pixels();
}

int Compositor::pixelWidth() const {
    return context_ ? context_->pixelWidth() : 0;
}

std::size_t Compositor::keptPictureBytes() const {
    return context_ ? context_->scaledPictureBytes() : 0;
}

int Compositor::pixelHeight() const {
    return context_ ? context_->pixelHeight() : 0;
}

std::shared_ptr<Image> Compositor::snapshot(double scale) {
    const auto window = window_.lock();
    if (!window)
        return nullptr;
    scale = resolveScale(scale);
    if (needsFrame(scale)) {
        if (context_ && context_->scale() != scale)
            return renderView(*window, scale); // keeps the presenter's canvas as it is
        renderFrame(scale);
    }
    return context_->makeImage();
}

bool Compositor::writePng(const std::string& path, Error* error) {
    const auto image = snapshot();
    if (!image) {
        if (error)
            *error = Error::make("TuftinUI", 1, "no window to save " + path);
        return false;
    }
    return FileSystem::writeFileAtomically(path, image->encodePng(), error);
}

std::shared_ptr<Image> Compositor::renderView(View& view, double scale) {
    scale = resolveScale(scale);
    view.layoutIfNeeded();
    const Rect bounds = view.bounds();
    Context cg(bounds.size, scale);
    if (dynamic_cast<Window*>(&view)) {
        cg.setFillColor(Color::black());
        cg.fillRect(Rect{{0, 0}, bounds.size});
    }
    cg.translateBy(-bounds.origin.x, -bounds.origin.y);
    View::Presentation shown = view.presentation();
    shown.bounds = bounds; // the image is the model's bounds
    drawTree(cg, view, shown, shown.alpha);
    return cg.takeImage();
}

} // namespace platform
