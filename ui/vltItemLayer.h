#pragma once

#include "kit/compositing/Layer.h"
#include "kit/graphics/Image.h"

/// Shows one of an item's photos (its preview, in the photo strip) at the photo's own size, so that
/// centring the layer centres the photo. A photo that cannot be read shows a placeholder instead.
class vltItemLayer : public kit::Layer {
public:
    /// The placeholder's size: a landscape photo's preview.
    static constexpr kit::Size placeholderSize{240, 180};

    const kit::ImagePtr& image() const { return m_image; }
    /// Keeps the image and takes its size in points (none: the placeholder's), staying centred where
    /// the layer was.
    virtual void setImage(const kit::ImagePtr& image);
    /// The same for an image of scale pixels a point, which is drawn at its own pixels.
    void setImage(const kit::ImagePtr& image, double scale);

protected:
    /// Shows the image stretched to size points (drawn at the image's own pixels, so an image larger
    /// than the points stays sharp on a 2x screen).
    void showImage(const kit::ImagePtr& image, kit::Size size);
    /// Draws the placeholder while there is no image.
    void drawInContext(cairo_t* cairo) override;

private:
    kit::ImagePtr m_image;
    bool m_drawsPlaceholder = false;
};
