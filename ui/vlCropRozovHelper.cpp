/*
 * Follows one touch and, on each update, moves the crop controller's edges picked by the corner
 * bits by the touch's step from its previous location in the photo view, then redraws the crop
 * layer.
 */
#include "ui/vlCropRozovHelper.h"

#include "ui/vlCropController.h"

#include <cstdio>

int vlCropRozovHelper::myID() {
    // Shared by all helpers, so IDs count up across the process in the order of each helper's
    // first request.
    static int lastID = 0;
    if (m_myID == 0)
        m_myID = ++lastID;
    return m_myID;
}

std::string vlCropRozovHelper::description() {
    char text[64];
    std::snprintf(text, sizeof text, "<vlCropRozovHelper #%i: %p>", myID(), static_cast<const void*>(this));
    return text;
}

void vlCropRozovHelper::update() {
    auto photoView = view();
    if (!m_controller || !m_rozov || !photoView)
        return;
    kit::Point now = m_rozov->locationInView(photoView.get());
    kit::Point before = m_rozov->previousLocationInView(photoView.get());
    auto dx = float(now.x - before.x);
    auto dy = float(now.y - before.y);
    // The bits are tested one by one, so whole (-1, every bit set) moves all four edges; rightTop
    // with dx 3, dy -2 raises top by 2 and moves right 3.
    if (m_corner & top)
        m_controller->setTop(m_controller->top() + dy);
    if (m_corner & bottom)
        m_controller->setBottom(m_controller->bottom() + dy);
    if (m_corner & left)
        m_controller->setLeft(m_controller->left() + dx);
    if (m_corner & right)
        m_controller->setRight(m_controller->right() + dx);
    m_controller->updateLayer();
}
