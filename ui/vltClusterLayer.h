#pragma once

#include "kit/compositing/Layer.h"
#include "library/vltAlbum.h"

#include <memory>
#include <vector>

class vltCircleLayer;

/// The photos of a drag, gathered in a ring around the finger over the right half of the screen. Its
/// sublayers are placed in the grid's content coordinates, like the grid's own icons, so the photos'
/// icons move in from their cells without a jump.
class vltClusterLayer : public kit::Layer {
public:
    /// A cluster over the right half (240, 0, 240, 320) of the screen for a finger at screenPoint while
    /// the grid is scrolled by gridOffset points.
    static std::shared_ptr<vltClusterLayer> layerAt(kit::Point screenPoint, double gridOffset);

    const std::vector<vltItemPtr>& items() const { return m_items; }
    /// Takes the item's icon out of the grid into the ring: full size, still, a little transparent,
    /// at a random place of its own.
    void addItem(const vltItemPtr& item);

    /// The finger, in the grid's content coordinates.
    kit::Point focalPoint() const { return m_focalPoint; }
    void setFocalPoint(kit::Point point) { m_focalPoint = point; }
    float radius() const { return m_radius; }
    const std::shared_ptr<vltCircleLayer>& circleLayer() const { return m_circleLayer; }

    /// Lays the icons evenly around the finger, starting straight up, smaller the more there are,
    /// with the disc above them.
    void layoutSublayers();

private:
    std::vector<vltItemPtr> m_items;
    float m_radius = 0;
    kit::Point m_focalPoint;
    std::shared_ptr<vltCircleLayer> m_circleLayer;
};
