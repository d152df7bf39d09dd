#pragma once

#include "kit/compositing/Layer.h"
#include "kit/graphics/Picture.h"
#include "library/vltAlbum.h"

#include <memory>

/// An item's square icon in the album grid: its thumbnail, brightened while selected. The grid hands
/// it the picture to draw (decoded near the screen only) and takes it away again far from it.
class vltItemIconLayer : public kit::Layer {
public:
    explicit vltItemIconLayer(const vltItemPtr& item);

    vltItemPtr item() const { return m_item.lock(); }

    /// The thumbnail to draw; none draws the placeholder.
    const kit::PicturePtr& picture() const { return m_picture; }
    void setPicture(kit::PicturePtr picture);

    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    bool jiggle() const { return m_jiggle; }
    void setJiggle(bool jiggle) { m_jiggle = jiggle; }
    /// Left out of the grid's layout while it travels in a dragged cluster.
    bool dragging() const { return m_dragging; }
    void setDragging(bool dragging) { m_dragging = dragging; }

private:
    /// Shows the picture (brightened while selected) or the placeholder.
    void showState();

    std::weak_ptr<vltItem> m_item;
    kit::PicturePtr m_picture;
    bool m_selected = false;
    bool m_jiggle = false;
    bool m_dragging = false;
};
