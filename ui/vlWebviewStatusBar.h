#pragma once

#include "kit/graphics/Picture.h"
#include "kit/interface/View.h"

/// The strip under a pop-up web page: the "statusbar.png" image stretched over the whole view.
class vlWebviewStatusBar : public kit::View {
public:
    explicit vlWebviewStatusBar(const kit::Rect& frame);

protected:
    void draw(cairo_t* cairo, const kit::Rect& rect) override;

private:
    /// Loaded on first draw and kept.
    kit::PicturePtr m_image;
    bool m_loaded = false;
};
