#pragma once

#include "kit/compositing/Layer.h"
#include "kit/graphics/Image.h"

/// Shows one of an item's photos (its preview, in the photo strip) at the photo's own size, so that
/// centring the layer centres the photo.
class vltItemLayer : public kit::Layer {
public:
    const kit::ImagePtr& image() const { return m_image; }
    /// Keeps the image and takes its size in points, staying centred where the layer was.
    virtual void setImage(const kit::ImagePtr& image);

protected:
    /// Shows the image stretched to size points (drawn at the image's own pixels, so an image larger
    /// than the points stays sharp on a 2x screen).
    void showImage(const kit::ImagePtr& image, kit::Size size);

private:
    kit::ImagePtr m_image;
};
