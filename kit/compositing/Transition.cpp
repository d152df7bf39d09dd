#include "kit/compositing/Transition.h"

namespace kit {

Point Transition::oldContentOffset(double progress, Size size) const {
    Point step = towardsEntry();
    return {-step.x * size.width * progress, -step.y * size.height * progress};
}

Point Transition::newContentOffset(double progress, Size size) const {
    Point step = towardsEntry();
    return {step.x * size.width * (1 - progress), step.y * size.height * (1 - progress)};
}

Point Transition::towardsEntry() const {
    switch (m_side) {
    case Side::left:
        return {-1, 0};
    case Side::right:
        return {1, 0};
    case Side::top:
        return {0, -1};
    case Side::bottom:
        return {0, 1};
    }
    return {1, 0};
}

} // namespace kit
