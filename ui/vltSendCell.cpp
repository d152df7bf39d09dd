/*
 * Draws a send row as its target's picture over a box inset from the cell's sides, with a faint
 * white sheen on the picture's upper half. The box is dark, or blue while the row is selected or
 * highlighted. A row without a picture falls back to the ordinary cell drawing. Setting the
 * picture or the sheen strength asks for a redraw.
 */
#include "ui/vltSendCell.h"

#include "kit/graphics/RoundedRect.h"
#include "kit/interface/StretchablePicture.h"

#include <cairo.h>

namespace {

const kit::Color chosenColor = kit::Color::fromHSB(0.6, 1, 1, 1);
const kit::Color boxColor{0, 0, 0, 0.5};
/// The sheen is a hint of light, not a white wash, even at full opacity.
constexpr double glossStrength = 0.15;

void setSource(cairo_t* cairo, const kit::Color& color) {
    cairo_set_source_rgba(cairo, color.red, color.green, color.blue, color.alpha);
}

} // namespace

vltSendCell::vltSendCell() : vltTableViewCell(cellIdentifier) {}

void vltSendCell::setFullImage(kit::PicturePtr image) {
    m_fullImage = std::move(image);
    setNeedsDisplay();
}

void vltSendCell::setGlossOpacity(double opacity) {
    m_glossOpacity = opacity;
    setNeedsDisplay();
}

kit::Rect vltSendCell::box() const {
    kit::Rect area = bounds();
    return {area.minX() + sideInset, area.minY(), area.size.width - 2 * sideInset, area.size.height};
}

void vltSendCell::addShape(cairo_t* cairo) const {
    kit::CornerRadii radii;
    // Only the first and last rows round their corners; every other position stays square.
    if (position() == firstRow)
        radii.upperLeft = radii.upperRight = cornerRadius;
    if (position() == lastRow)
        radii.lowerLeft = radii.lowerRight = cornerRadius;
    cairo_new_path(cairo);
    kit::addRoundedRect(cairo, box(), radii);
}

void vltSendCell::draw(cairo_t* cairo, const kit::Rect& rect) {
    if (!m_fullImage) {
        vltTableViewCell::draw(cairo, rect);
        return;
    }
    cairo_save(cairo);
    addShape(cairo);
    // The preserved path is both the clip for everything drawn after it and the area filled with
    // the box colour; cairo_restore drops the clip again.
    cairo_clip_preserve(cairo);
    setSource(cairo, isSelected() || isHighlighted() ? chosenColor : boxColor);
    cairo_fill(cairo);
    kit::Rect inset = box();
    // The picture spans the box's full width but only its top imageHeight (45) points, whatever
    // the row's height.
    kit::StretchablePicture{m_fullImage}.draw(cairo,
                                              {inset.minX(), inset.minY(), inset.size.width, imageHeight});
    drawGloss(cairo);
    cairo_restore(cairo);
}

void vltSendCell::drawGloss(cairo_t* cairo) const {
    if (m_glossOpacity <= 0)
        return;
    kit::Rect inset = box();
    double half = imageHeight / 2;
    cairo_pattern_t* sheen = cairo_pattern_create_linear(0, inset.minY(), 0, inset.minY() + half);
    // The sheen fades from white at glossStrength times the opacity down to clear; at the default
    // 0.3 its top edge has alpha 0.045.
    cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, m_glossOpacity * glossStrength);
    cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, 0);
    cairo_set_source(cairo, sheen);
    cairo_rectangle(cairo, inset.minX(), inset.minY(), inset.size.width, half);
    cairo_fill(cairo);
    // Cairo holds its own reference to the pattern while it is the source, so this only releases
    // this method's reference once the fill is done.
    cairo_pattern_destroy(sheen);
}
