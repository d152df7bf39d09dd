/*
 * Draws a layer tree into a Cairo context as it looks at one time. renderLayer takes presentation
 * values, skips hidden or fully transparent layers, and applies the pixel-snapped placement. It
 * then draws masked, as a faded group, or straight at the layer's opacity. renderBody draws a
 * running transition's old snapshot and shifted new content, or just the content. renderContent
 * draws background, contents, backing store, sublayers and border in that order. Each change to
 * the user space is bracketed by save and restore, so siblings start from the parent's space.
 */
#include "kit/compositing/Compositor.h"

#include "kit/compositing/Transition.h"
#include "kit/graphics/RoundedRect.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace kit {

namespace {

void setSourceColor(cairo_t* cairo, const Color& color, double alpha) {
    cairo_set_source_rgba(cairo, color.red, color.green, color.blue, color.alpha * alpha);
}

/// Where contents of the size go in bounds.
Rect placeContents(ContentsGravity gravity, Size size, const Rect& bounds) {
    // resize stretches to the bounds, as does contents with an empty size.
    if (gravity == ContentsGravity::resize || size.width <= 0 || size.height <= 0)
        return bounds;
    double scale = 1;
    if (gravity != ContentsGravity::center) {
        double horizontal = bounds.size.width / size.width, vertical = bounds.size.height / size.height;
        // resizeAspect fits and the other scaling gravities fill. For 200×100 contents in 100×100
        // bounds at origin 0, horizontal is 0.5 and vertical 1. Fitting gives 100×50 at y 25;
        // filling gives 200×100 at x -50. Center keeps scale 1.
        scale = gravity == ContentsGravity::resizeAspect ? std::min(horizontal, vertical)
                                                         : std::max(horizontal, vertical);
    }
    Size placed{size.width * scale, size.height * scale};
    return Rect(bounds.midX() - placed.width / 2, bounds.midY() - placed.height / 2, placed.width,
                placed.height);
}

} // namespace

void Compositor::renderLayer(Layer& layer) {
    if (layer.m_hidden)
        return;
    AnimatableValues values = layer.presentation(m_time);
    double opacity = std::min(values.opacity, 1.0);
    // The negated test also skips NaN opacity.
    if (!(opacity > 0))
        return;
    cairo_save(m_cairo);
    // A placement that cannot be applied draws nothing; the restore still balances the save.
    if (applyTransform(snappedToPixels(values.placement()))) {
        if (layer.m_mask) {
            renderMasked(layer, values, opacity);
        } else if (opacity < 1 && overlapsItself(layer)) {
            // The group only needs to be as large as what can show.
            if (layer.m_masksToBounds) {
                const Rect& bounds = values.bounds;
                cairo_rectangle(m_cairo, bounds.minX(), bounds.minY(), bounds.size.width, bounds.size.height);
                cairo_clip(m_cairo);
            }
            // Drawing each part at opacity would show overlaps darker, so the body is drawn opaque
            // into a group and the group is faded as one.
            cairo_push_group(m_cairo);
            renderBody(layer, values, 1);
            cairo_pop_group_to_source(m_cairo);
            cairo_paint_with_alpha(m_cairo, opacity);
        } else {
            // With at most one thing drawn, passing opacity to it matches fading a group.
            renderBody(layer, values, opacity);
        }
    }
    cairo_restore(m_cairo);
}

void Compositor::renderBody(Layer& layer, const AnimatableValues& values, double alpha) {
    double progress = 0;
    const AnimationAttachment* transition = layer.activeTransition(m_time, progress);
    if (!transition) {
        renderContent(layer, values, alpha);
        return;
    }
    const Rect& bounds = values.bounds;
    cairo_save(m_cairo);
    cairo_rectangle(m_cairo, bounds.minX(), bounds.minY(), bounds.size.width, bounds.size.height);
    cairo_clip(m_cairo);
    // The bounds clip keeps the sliding snapshot and new content inside the layer.
    if (const PicturePtr& old = transition->snapshot()) {
        Point offset = transition->transition()->oldContentOffset(progress, bounds.size);
        drawSurface(old->surface(), old->size(),
                    Rect(Point{bounds.minX() + offset.x, bounds.minY() + offset.y}, old->size()), alpha);
    }
    Point offset = transition->transition()->newContentOffset(progress, bounds.size);
    // This translate lies inside the save, so the restore undoes it along with the clip.
    cairo_translate(m_cairo, offset.x, offset.y);
    renderContent(layer, values, alpha);
    cairo_restore(m_cairo);
}

void Compositor::renderContent(Layer& layer, const AnimatableValues& values, double alpha) {
    const Rect& bounds = values.bounds;
    bool clips = layer.m_masksToBounds;
    // Sublayers are drawn within this clip, so masking to bounds also clips them.
    if (clips) {
        cairo_save(m_cairo);
        addRoundedRect(m_cairo, bounds, layer.m_cornerRadius);
        cairo_clip(m_cairo);
    }
    drawBackground(layer, bounds, alpha);
    if (const PicturePtr& contents = layer.m_contents)
        drawSurface(contents->surface(), contents->size(),
                    placeContents(layer.m_contentsGravity, contents->size(), bounds), alpha);
    // The backing store is drawn after the contents, so it lands on top.
    if (cairo_surface_t* stored = layer.m_backingStore.surface())
        drawSurface(stored, layer.m_backingStore.size(),
                    placeContents(layer.m_contentsGravity, layer.m_backingStore.size(), bounds), alpha);
    renderSublayers(layer, values);
    // The border comes after the sublayers, so it covers them.
    drawBorder(layer, bounds, alpha);
    if (clips)
        cairo_restore(m_cairo);
}

// Content and mask are each rendered into a group. The content pattern is then painted through the
// mask pattern's alpha. Both patterns belong to this function and are destroyed at the end.
void Compositor::renderMasked(Layer& layer, const AnimatableValues& values, double opacity) {
    cairo_push_group(m_cairo);
    renderBody(layer, values, 1);
    cairo_pattern_t* content = cairo_pop_group(m_cairo);
    cairo_push_group(m_cairo);
    // The mask is drawn with renderLayer, so it is placed by its own geometry within this layer's
    // space.
    renderLayer(*layer.m_mask);
    cairo_pattern_t* mask = cairo_pop_group(m_cairo);
    if (opacity < 1)
        cairo_push_group(m_cairo);
    cairo_set_source(m_cairo, content);
    cairo_mask(m_cairo, mask);
    if (opacity < 1) {
        cairo_pop_group_to_source(m_cairo);
        cairo_paint_with_alpha(m_cairo, opacity);
    }
    cairo_pattern_destroy(mask);
    cairo_pattern_destroy(content);
}

void Compositor::renderSublayers(Layer& layer, const AnimatableValues& values) {
    if (layer.m_sublayers.empty())
        return;
    cairo_save(m_cairo);
    // A sublayer transform that cannot be applied skips every sublayer.
    if (applyTransform(values.sublayerPlacement()))
        for (Layer* sublayer : layer.drawOrder())
            renderLayer(*sublayer);
    cairo_restore(m_cairo);
}

bool Compositor::overlapsItself(Layer& layer) const {
    double progress = 0;
    // Sublayers or a running transition always count as overlapping.
    if (!layer.m_sublayers.empty() || layer.activeTransition(m_time, progress))
        return true;
    int drawn = 0;
    drawn += layer.m_backgroundColor.alpha > 0;
    drawn += layer.m_contents != nullptr;
    drawn += layer.m_backingStore.surface() != nullptr;
    drawn += layer.m_borderWidth > 0 && layer.m_borderColor.alpha > 0;
    // A background with a border counts 2, so it needs a group; a background alone counts 1 and is
    // drawn directly.
    return drawn > 1;
}

void Compositor::drawBackground(const Layer& layer, const Rect& bounds, double alpha) {
    if (!(layer.m_backgroundColor.alpha > 0))
        return;
    setSourceColor(m_cairo, layer.m_backgroundColor, alpha);
    addRoundedRect(m_cairo, bounds, layer.m_cornerRadius);
    cairo_fill(m_cairo);
}

void Compositor::drawBorder(const Layer& layer, const Rect& bounds, double alpha) {
    double width = layer.m_borderWidth;
    if (!(width > 0) || !(layer.m_borderColor.alpha > 0))
        return;
    // The stroke is centred on its path, so insetting by half the width keeps it inside the
    // bounds. Width 4 with radius 10 strokes a path inset 2 with radius 8.
    Rect inset(bounds.minX() + width / 2, bounds.minY() + width / 2, bounds.size.width - width,
               bounds.size.height - width);
    setSourceColor(m_cairo, layer.m_borderColor, alpha);
    cairo_set_line_width(m_cairo, width);
    addRoundedRect(m_cairo, inset, std::max(0.0, layer.m_cornerRadius - width / 2));
    cairo_stroke(m_cairo);
}

void Compositor::drawSurface(cairo_surface_t* surface, Size source, const Rect& destination, double alpha) {
    // Less than a hundredth of a point shows nothing, and shrinking a picture that far runs the
    // rasterizer out of memory, which would fail the whole frame.
    constexpr double smallestShown = 0.01;
    if (!(destination.size.width >= smallestShown) || !(destination.size.height >= smallestShown) ||
        !(source.width > 0) || !(source.height > 0))
        return;
    cairo_save(m_cairo);
    cairo_translate(m_cairo, destination.minX(), destination.minY());
    if (destination.size != source)
        cairo_scale(m_cairo, destination.size.width / source.width, destination.size.height / source.height);
    cairo_set_source_surface(m_cairo, surface, 0, 0);
    // Padding repeats the edge pixels, so scaled edges stay sharp instead of fading into transparency.
    cairo_pattern_set_extend(cairo_get_source(m_cairo), CAIRO_EXTEND_PAD);
    // The rectangle is in source units, because the scale is already applied.
    cairo_rectangle(m_cairo, 0, 0, source.width, source.height);
    if (alpha >= 1) {
        cairo_fill(m_cairo);
    } else {
        // paint_with_alpha has no shape, so the rectangle becomes a clip.
        cairo_clip(m_cairo);
        cairo_paint_with_alpha(m_cairo, alpha);
    }
    cairo_restore(m_cairo);
}

AffineTransform Compositor::snappedToPixels(AffineTransform placement) const {
    // Only pure translations are snapped.
    if (placement.a != 1 || placement.b != 0 || placement.c != 0 || placement.d != 1)
        return placement;
    cairo_matrix_t toDevice;
    cairo_get_matrix(m_cairo, &toDevice);
    // Snapping needs an axis-aligned device matrix with no zero scale.
    if (toDevice.xy != 0 || toDevice.yx != 0 || toDevice.xx == 0 || toDevice.yy == 0)
        return placement;
    double deviceX = toDevice.xx * placement.tx + toDevice.x0;
    double deviceY = toDevice.yy * placement.ty + toDevice.y0;
    // With xx 2, x0 0 and tx 10.3, deviceX is 20.6 and rounds to 21, so tx grows by 0.2 to 10.5.
    placement.tx += (std::round(deviceX) - deviceX) / toDevice.xx;
    placement.ty += (std::round(deviceY) - deviceY) / toDevice.yy;
    return placement;
}

bool Compositor::applyTransform(const AffineTransform& transform) {
    if (transform.isIdentity())
        return true;
    // An empty inverted() means the transform collapses the plane.
    if (!transform.inverted() || !std::isfinite(transform.tx) || !std::isfinite(transform.ty))
        return false;
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, transform.a, transform.b, transform.c, transform.d, transform.tx,
                      transform.ty);
    cairo_transform(m_cairo, &matrix);
    return true;
}

} // namespace kit
