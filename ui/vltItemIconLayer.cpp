#include "ui/vltItemIconLayer.h"

#include <cairo.h>

namespace {

constexpr kit::Color placeholderColor{1, 1, 1, 0.08};
constexpr kit::Color selectedPlaceholderColor{1, 1, 1, 0.3};
constexpr kit::Color edgeColor{1, 1, 1, 0.1};

/// The picture added to itself at 0.8: brighter, yet still recognisable.
kit::PicturePtr brightened(const kit::PicturePtr& picture) {
    auto made = kit::Picture::draw(picture->size(), picture->scale(), [&](cairo_t* cairo) {
        cairo_set_source_surface(cairo, picture->surface(), 0, 0);
        cairo_paint(cairo);
        cairo_set_operator(cairo, CAIRO_OPERATOR_ADD);
        cairo_set_source_surface(cairo, picture->surface(), 0, 0);
        cairo_paint_with_alpha(cairo, 0.8);
    });
    return made ? made.value() : picture;
}

} // namespace

vltItemIconLayer::vltItemIconLayer(const vltItemPtr& item) : m_item(item) {
    // Drawn from its contents, background and border only: an icon keeps no pixels of its own, so a
    // grid of thousands holds pictures only for the icons near the screen.
    setBorderWidth(1);
    setBorderColor(edgeColor);
    showState();
}

void vltItemIconLayer::setPicture(kit::PicturePtr picture) {
    if (picture == m_picture)
        return;
    m_picture = std::move(picture);
    showState();
}

void vltItemIconLayer::setSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    showState();
}

void vltItemIconLayer::showState() {
    setBackgroundColor(m_selected ? selectedPlaceholderColor : placeholderColor);
    setContents(m_picture && m_selected ? brightened(m_picture) : m_picture);
}
