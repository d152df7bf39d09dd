/*
 * Gathers dragged photo icons in a ring around the finger. layerAt fixes the frame and offsets
 * sublayers by the grid's scroll; addItem moves the item's icon layer into the cluster and relays
 * every icon, re-adding the disc on each pass so it stays on top.
 */
#include "ui/vltClusterLayer.h"

#include "ui/vlItemLayers.h"
#include "ui/vltCircleLayer.h"
#include "ui/vltItemIconLayer.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<vltClusterLayer> vltClusterLayer::layerAt(kit::Point screenPoint, double gridOffset) {
    auto cluster = std::make_shared<vltClusterLayer>();
    cluster->setFrame({240, 0, 240, 320});
    cluster->setSublayerTransform(kit::AffineTransform::translation(0, -gridOffset));
    // Screen to content coordinates: subtract the frame's x of 240 and add the scroll, so a finger
    // at (300, 100) with offset 50 becomes (60, 150).
    cluster->m_focalPoint = {screenPoint.x - 240, screenPoint.y + gridOffset};
    return cluster;
}

void vltClusterLayer::addItem(const vltItemPtr& item) {
    m_items.push_back(item);
    const auto& icon = vlItemLayers::of(item).iconLayer();
    icon->setBounds({0, 0, 75, 75});
    icon->setOpacity(0.85);
    icon->setJiggle(false);
    icon->setDragging(true);
    icon->setNeedsDisplay();
    icon->randomize();
    addSublayer(icon);
    layoutSublayers();
}

void vltClusterLayer::layoutSublayers() {
    m_radius = 60;
    if (!m_circleLayer) {
        m_circleLayer = std::make_shared<vltCircleLayer>();
        m_circleLayer->setPosition(m_focalPoint);
    }
    // Sized before it joins the cluster, so the disc appears at once instead of growing from nothing.
    m_circleLayer->setRadius(28);
    // Above the icons, also those added since the disc was made.
    addSublayer(m_circleLayer);
    if (m_items.empty())
        return;
    double count = double(m_items.size());
    // Icons shrink by one point per item down to 44: three icons get side 57 and sit 2π/3 apart;
    // from 16 icons on, side stays 44.
    double side = std::max(60.0 - count, 44.0);
    double step = 6.28318531 / count;
    double direction = -1.5707964;
    for (const auto& item : m_items) {
        const auto& icon = vlItemLayers::of(item).iconLayer();
        // Each icon's own spread and angle shift it off the even ring; with spread 0 an icon sits
        // 30 points out, half the fixed 60-point radius.
        double distance = 0.5 * m_radius + icon->spread() * m_radius / 3;
        double turned = direction + icon->angle() * step * 0.5;
        icon->setPosition(
            {m_focalPoint.x + distance * std::cos(turned), m_focalPoint.y + distance * std::sin(turned)});
        icon->setBounds({0, 0, side, side});
        icon->setTransform(kit::AffineTransform::rotation(icon->rotation() * 0.5));
        direction += step;
    }
}
