// Context: clipping, and reading what was drawn.

#include "platform/graphics/Context.h"

#include "platform/graphics/detail/ContextImpl.h"

#include <algorithm>

namespace platform {

using detail::cairoFillRule;
using detail::finite;

// ---- clipping

void Context::clipToRect(const Rect& rect) {
    cairo_t* cr = impl_->cr.get();
    // A path the caller was still building is dropped here, and a null or non-finite rectangle
    // adds nothing to the new one.
    cairo_new_path(cr);
    if (finite(rect) && !rect.isNull())
        cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(cr); // an empty path clips everything away
}

void Context::clip(FillRule rule) {
    cairo_t* cr = impl_->cr.get();
    cairo_set_fill_rule(cr, cairoFillRule(rule));
    cairo_clip(cr);
}

// Cairo can only clip to a path, so the mask is rendered into an alpha group of its own and a
// second group then takes all later drawing. closeMask() puts that group back through the mask.
void Context::clipToMask(const Image& mask, const Rect& rect) {
    cairo_t* cr = impl_->cr.get();
    cairo_new_path(cr);
    // The mask's coverage in device space, drawn under the current clip.
    cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
    // When this is skipped the group stays transparent, so nothing drawn under the mask will show.
    if (!impl_->state().degenerate && finite(rect))
        impl_->drawImageOp(cr, mask, rect);
    detail::PatternPtr maskPattern(cairo_pop_group(cr));
    // The surface is only borrowed from maskPattern, so the clip takes its own reference below.
    cairo_surface_t* maskSurface = nullptr;
    cairo_pattern_get_surface(maskPattern.get(), &maskSurface);

    // This must be read before the push, which makes the new group the target.
    cairo_surface_t* below = cairo_get_group_target(cr);
    cairo_push_group(cr);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    // The group starts as a copy of what lies below, transparent pixels included, so that blend
    // modes and clearRect() act on the real backdrop.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, below, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);

    MaskClip clip;
    clip.group.reset(cairo_surface_reference(cairo_get_group_target(cr)), cairo_surface_destroy);
    clip.mask.reset(cairo_surface_reference(maskSurface), cairo_surface_destroy);
    impl_->state().masks.push_back(std::move(clip));
    // A flattened picture kept by pixels() no longer matches the open groups.
    impl_->flattened.reset();
}

// Ends the innermost mask of the current state. Groups nest as a stack, so masks must be closed in
// the reverse of the order they were opened.
void Context::Impl::closeMask() {
    MaskClip clip = std::move(state().masks.back());
    state().masks.pop_back();
    cairo_t* c = cr.get();
    cairo_pop_group_to_source(c);
    cairo_save(c);
    // The group became the source under the old matrix and stays put; only the mask is now placed
    // in device pixels. With a mask value of 0.25 a pixel ends as a quarter group and three
    // quarters old.
    cairo_identity_matrix(c);
    // Through the mask the group replaces what is below; elsewhere the old pixels stay.
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_mask_surface(c, clip.mask.get(), 0, 0);
    cairo_restore(c);
    flattened.reset();
}

Rect Context::clipBoundingBox() const {
    double x0, y0, x1, y1;
    cairo_clip_extents(impl_->cr.get(), &x0, &y0, &x1, &y1);
    return Impl::userRect(x0, y0, x1, y1);
}

// ---- results

bool Context::Impl::hasOpenMasks() const {
    // All saved states are searched, since a mask set before a save() still has its group open.
    return std::any_of(states.begin(), states.end(), [](const ContextState& s) { return !s.masks.empty(); });
}

// Gives the picture closeMask() would leave, but on copies, so the groups stay open for more
// drawing. At least one mask must be open: clips.back() has no meaning otherwise.
detail::SurfacePtr Context::Impl::flatten() const {
    // The open groups, outermost first, each with the mask that will put it back.
    std::vector<const MaskClip*> clips;
    for (const ContextState& s : states)
        for (const MaskClip& m : s.masks)
            clips.push_back(&m);
    const auto copyOf = [&](cairo_surface_t* source) {
        detail::SurfacePtr out(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
        detail::CairoPtr c(cairo_create(out.get()));
        cairo_set_operator(c.get(), CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(c.get(), source, 0, 0);
        cairo_paint(c.get());
        return out;
    };
    detail::SurfacePtr inner = copyOf(clips.back()->group.get());
    // With two masks, group 1 goes over a copy of group 0 through mask 1, then that result over a
    // copy of the canvas through mask 0.
    for (std::size_t i = clips.size(); i-- > 0;) {
        cairo_surface_t* base = i == 0 ? surface.get() : clips[i - 1]->group.get();
        detail::SurfacePtr out = copyOf(base);
        detail::CairoPtr c(cairo_create(out.get()));
        cairo_set_operator(c.get(), CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(c.get(), inner.get(), 0, 0);
        cairo_mask_surface(c.get(), clips[i]->mask.get(), 0, 0);
        c.reset();
        inner = std::move(out);
    }
    return inner;
}

const std::uint32_t* Context::pixels() {
    cairo_surface_t* shown = impl_->surface.get();
    if (impl_->hasOpenMasks()) {
        // Kept in the Impl so that the returned pointer outlives this call.
        impl_->flattened = impl_->flatten();
        shown = impl_->flattened.get();
    }
    cairo_surface_flush(shown);
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(shown));
}

std::shared_ptr<Image> Context::makeImage() {
    if (impl_->hasOpenMasks()) {
        detail::SurfacePtr flat = impl_->flatten();
        return detail::imageFromSurface(flat.get(), impl_->scale);
    }
    return detail::imageFromSurface(impl_->surface.get(), impl_->scale);
}

std::shared_ptr<Image> Context::takeImage() {
    const double scale = impl_->scale;
    std::shared_ptr<Image> image;
    // With masks open no single buffer holds the finished picture, so it has to be composed and
    // copied.
    if (impl_->hasOpenMasks() || impl_->pixels.empty()) {
        image = makeImage();
    } else {
        // Cairo lets go of the words before the image owns them: nothing draws into them again.
        impl_->cr.reset();
        cairo_surface_flush(impl_->surface.get());
        cairo_surface_finish(impl_->surface.get());
        impl_->surface.reset();
        image = Image::adopt(impl_->width, impl_->height, std::move(impl_->pixels), scale);
    }
    impl_ = std::make_unique<Impl>(0, 0, scale);
    return image;
}

} // namespace platform
