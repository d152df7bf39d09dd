/*
 * Draws an image stretched over the area being drawn, loading the image on the first draw.
 */
#include "ui/vlWebviewStatusBar.h"

#include "kit/interface/StretchablePicture.h"
#include "ui/vlInterfaceImages.h"

vlWebviewStatusBar::vlWebviewStatusBar(const kit::Rect& frame) : kit::View(frame) {
    setNeedsDisplay();
}

void vlWebviewStatusBar::draw(cairo_t* cairo, const kit::Rect& rect) {
    if (!m_loaded) {
        m_image = vlImageNamed("statusbar.png");
        // The flag, not the pointer, marks the load, so a failed load is not retried on later
        // draws.
        m_loaded = true;
    }
    kit::StretchablePicture{m_image}.draw(cairo, rect);
}
