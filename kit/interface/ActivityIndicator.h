#pragma once

#include "kit/interface/View.h"

#include <memory>

namespace kit {

class Layer;

/// A ring of spokes, 20 points across, that turns while something is going on. The spokes are drawn
/// once; spinning only turns the layer that holds them.
class ActivityIndicator : public View {
public:
    /// White spokes for dark backgrounds, grey ones for light backgrounds.
    enum class Style { white, gray };

    static constexpr double diameter = 20;
    /// Seconds per turn.
    static constexpr double period = 1;

    /// A stopped indicator at the origin; hidden, as it hides when stopped.
    explicit ActivityIndicator(Style style = Style::white);

    Style style() const { return m_style; }
    void setStyle(Style style);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    /// On by default: the indicator shows only while it spins.
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    Size sizeThatFits(Size size) const override;

protected:
    void layoutSubviews() override;

private:
    void installSpokes();
    static void drawSpokes(cairo_t* cairo, Style style, const Rect& box);

    Style m_style;
    bool m_animating = false;
    bool m_hidesWhenStopped = true;
    std::shared_ptr<Layer> m_spokes;
};

} // namespace kit
