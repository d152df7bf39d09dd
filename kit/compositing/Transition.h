#pragma once

#include "kit/compositing/Animation.h"
#include "kit/graphics/Geometry.h"

namespace kit {

/// A push from one side, added to a layer like any animation: while it runs, what the layer showed
/// when the transition was added slides out of its bounds and what it shows now slides in from the
/// given side, pushing the old content before it. So change the layer's content after adding it.
class Transition final : public Animation {
public:
    /// The side the new content comes in from.
    enum class Side { left, right, top, bottom };

    explicit Transition(Side side = Side::right) : m_side(side) {}

    std::shared_ptr<Animation> clone() const override { return std::make_shared<Transition>(*this); }

    Side side() const { return m_side; }
    void setSide(Side side) { m_side = side; }

    /// Where the old and the new content lie, relative to their resting place, at progress in a layer
    /// of the size.
    Point oldContentOffset(double progress, Size size) const;
    Point newContentOffset(double progress, Size size) const;

private:
    /// Unit step towards the side the new content comes from.
    Point towardsEntry() const;

    Side m_side = Side::right;
};

} // namespace kit
