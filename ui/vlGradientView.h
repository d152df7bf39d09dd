#pragma once

#include "kit/graphics/Picture.h"
#include "kit/interface/View.h"

/// The background of table screens: the "gradient.png" image stretched over the whole view.
class vlGradientView : public kit::View {
public:
    explicit vlGradientView(const kit::Rect& frame);

protected:
    void draw(cairo_t* cairo, const kit::Rect& rect) override;

private:
    /// Loaded on first draw and kept.
    kit::PicturePtr m_gradient;
    bool m_loaded = false;
};
