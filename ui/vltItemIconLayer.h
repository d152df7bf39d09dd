#pragma once

#include "kit/compositing/KeyframeAnimation.h"
#include "kit/compositing/Layer.h"
#include "kit/graphics/Picture.h"
#include "library/vltAlbum.h"

#include <memory>

/// An item's square icon in the album grid: its thumbnail, brightened while selected. The grid hands
/// it the picture to draw (decoded near the screen only) and takes it away again far from it.
class vltItemIconLayer : public kit::Layer {
public:
    explicit vltItemIconLayer(const vltItemPtr& item);
    ~vltItemIconLayer() override;

    vltItemPtr item() const { return m_item.lock(); }

    /// The thumbnail to draw; none draws the placeholder.
    const kit::PicturePtr& picture() const { return m_picture; }
    void setPicture(kit::PicturePtr picture);

    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    bool jiggle() const { return m_jiggle; }
    /// Organize mode: the icon wobbles and drifts around its centre without end, each icon at its own
    /// random phase so that neighbours never move in step.
    void setJiggle(bool jiggle);
    /// The drift: the anchor point wanders through 5 to 14 random points within 5 % of the centre.
    static std::shared_ptr<kit::KeyframeAnimation> scatterAnimation();
    /// Left out of the grid's layout while it travels in a dragged cluster.
    bool dragging() const { return m_dragging; }
    void setDragging(bool dragging);
    /// Whether any icon is being dragged: the grid then lays out each item to leave those out.
    static bool anyDragging() { return draggingCount > 0; }

    /// The icon's place in a dragged cluster: how far out (0 to 1, mostly near 0), how far turned
    /// aside and how much tilted (-1 to 1); drawn anew each time the icon joins a cluster.
    float spread() const { return m_spread; }
    void setSpread(float spread) { m_spread = spread; }
    float angle() const { return m_angle; }
    void setAngle(float angle) { m_angle = angle; }
    float rotation() const { return m_rotation; }
    void setRotation(float rotation) { m_rotation = rotation; }
    void randomize();

private:
    static inline std::size_t draggingCount = 0;

    /// Shows the picture (brightened while selected) or the placeholder.
    void showState();

    std::weak_ptr<vltItem> m_item;
    kit::PicturePtr m_picture;
    bool m_selected = false;
    bool m_jiggle = false;
    bool m_dragging = false;
    float m_spread = 0;
    float m_angle = 0;
    float m_rotation = 0;
};
