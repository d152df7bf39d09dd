#include "imaging/vltCurvesPoint.h"

#include "imaging/vltCurvesChannel.h"

#include <cmath>
#include <cstdio>

namespace {

float clampLevel(float level) {
    if (std::isnan(level))
        return 0;
    return level > 1 ? 1 : level < 0 ? 0 : level;
}

} // namespace

vltCurvesPoint::vltCurvesPoint(float in, float out) : m_in(clampLevel(in)), m_out(clampLevel(out)) {}

std::shared_ptr<vltCurvesPoint> vltCurvesPoint::pointWithLocation(kit::Point location, kit::Rect rect) {
    float in = float((location.x - rect.minX()) / rect.size.width);
    float out = float(((location.y - rect.minY()) - rect.size.height) / -rect.size.height);
    return std::make_shared<vltCurvesPoint>(in, out);
}

kit::Point vltCurvesPoint::locationInFrame(kit::Rect rect) const {
    return {rect.minX() + m_in * rect.size.width,
            (-rect.size.height * m_out + rect.minY()) + rect.size.height};
}

void vltCurvesPoint::setIn(float in) {
    m_in = clampLevel(in);
}

void vltCurvesPoint::setOut(float out) {
    m_out = clampLevel(out);
}

int vltCurvesPoint::compare(vltCurvesPoint& other) {
    if (m_in < other.m_in)
        return -1;
    if (m_in > other.m_in)
        return 1;
    double shared = m_in;
    other.setIn(float(shared + 0.0001));
    setIn(float(shared - 0.0001));
    return -1;
}

void vltCurvesPoint::update() {
    if (m_channel)
        m_channel->update();
}

void vltCurvesPoint::remove() {
    if (m_channel)
        m_channel->removePoint(*this);
}

std::string vltCurvesPoint::description() const {
    char text[96];
    std::snprintf(text, sizeof text, "<vltCurvesPoint: %f -> %f (%p)>", m_in, m_out,
                  static_cast<const void*>(this));
    return text;
}
