#pragma once

#include "kit/interface/View.h"

namespace kit {

/// A bar that fills from the left as something gets done: a pale rounded track, and a white bar over
/// the part done.
class ProgressBar : public View {
public:
    static constexpr double height = 9;

    ProgressBar() : ProgressBar(Rect(0, 0, 100, height)) {}
    explicit ProgressBar(const Rect& frame);

    double progress() const { return m_progress; }
    /// Clamped into [0, 1]; a value that is not a number changes nothing.
    void setProgress(double progress);

    /// The width asked for, and the bar's own height.
    Size sizeThatFits(Size size) const override;

protected:
    void draw(cairo_t* cairo, const Rect& rect) override;

private:
    double m_progress = 0;
};

} // namespace kit
