/*
 * Draws a picture stretched over the drawn rect, loading it on first draw; m_loaded keeps a failed
 * load from being retried.
 */
#include "ui/vlGradientView.h"

#include "kit/interface/StretchablePicture.h"
#include "ui/vlInterfaceImages.h"

vlGradientView::vlGradientView(const kit::Rect& frame) : kit::View(frame) {
    setNeedsDisplay();
}

void vlGradientView::draw(cairo_t* cairo, const kit::Rect& rect) {
    if (!m_loaded) {
        m_gradient = vlImageNamed("gradient.png");
        m_loaded = true;
    }
    kit::StretchablePicture{m_gradient}.draw(cairo, rect);
}
