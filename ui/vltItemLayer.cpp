/*
 * Sizes the layer to a photo and shows it as contents, or draws a placeholder box with a
 * crossed-out circle when there is no photo. Both setImage overloads, and subclasses, end in
 * showImage. showImage sets the image, bounds, contents and redraw inside one transaction with
 * actions disabled.
 */
#include "ui/vltItemLayer.h"

#include "kit/compositing/Transaction.h"
#include "kit/foundation/Log.h"
#include "kit/graphics/Picture.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

void vltItemLayer::setImage(const kit::ImagePtr& image) {
    // One pixel per point.
    setImage(image, 1);
}

void vltItemLayer::setImage(const kit::ImagePtr& image, double scale) {
    // The centre is saved and set back after the bounds change, so the layer stays centred where
    // it was.
    kit::Point centre = position();
    // The size in points is pixels divided by scale: 480 by 360 pixels at scale 2 gives 240 by
    // 180.
    showImage(image, image ? kit::Size(image->width() / scale, image->height() / scale) : placeholderSize);
    setPosition(centre);
}

void vltItemLayer::showImage(const kit::ImagePtr& image, kit::Size size) {
    kit::Transaction::begin();
    // Bounds and contents change at once, with no implicit animation.
    kit::Transaction::setDisableActions(true);
    m_image = image;
    setBounds(kit::Rect(kit::Point(), size));
    kit::PicturePtr picture;
    // A zero width, such as an empty size passed by a subclass, skips the picture and avoids
    // dividing by zero.
    if (image && size.width > 0) {
        // The picture's scale is pixels per point: a 1024-pixel-wide image in 512 points gives 2,
        // so every pixel is kept.
        auto made = kit::Picture::fromImage(*image, image->width() / size.width);
        if (made.ok())
            picture = made.value();
        else
            kit::log("ERROR: cannot show a photo: " + made.error().describe());
    }
    setContents(picture);
    // Drawn only to put up the placeholder or take it down: a photo is shown as contents.
    if (!image || m_drawsPlaceholder)
        setNeedsDisplay();
    m_drawsPlaceholder = !image;
    kit::Transaction::commit();
}

void vltItemLayer::drawInContext(cairo_t* cairo) {
    if (!m_drawsPlaceholder)
        return;
    kit::Rect box = bounds();
    // The rectangle is inset by half a point so the 1-point outline falls on whole pixels.
    cairo_rectangle(cairo, box.minX() + 0.5, box.minY() + 0.5, box.size.width - 1, box.size.height - 1);
    cairo_set_source_rgba(cairo, 1, 1, 1, 0.08);
    cairo_fill_preserve(cairo);
    cairo_set_source_rgba(cairo, 1, 1, 1, 0.2);
    cairo_set_line_width(cairo, 1);
    cairo_stroke(cairo);
    // A crossed-out circle: no photo here.
    double radius = std::min(box.size.width, box.size.height) / 8;
    double cx = box.midX(), cy = box.midY();
    cairo_set_line_width(cairo, 3);
    cairo_arc(cairo, cx, cy, radius, 0, 2 * M_PI);
    // The bar runs at 45 degrees from lower left to upper right, and its ends lie on the circle.
    cairo_move_to(cairo, cx - radius * M_SQRT1_2, cy + radius * M_SQRT1_2);
    cairo_line_to(cairo, cx + radius * M_SQRT1_2, cy - radius * M_SQRT1_2);
    cairo_set_source_rgba(cairo, 1, 1, 1, 0.35);
    cairo_stroke(cairo);
}
