#pragma once

#include "kit/graphics/Picture.h"
#include "kit/interface/View.h"

namespace kit {

/// A view that shows a picture. The picture is its layer's contents, so the view never draws: moving
/// or resizing it only composites the picture again.
class ImageView : public View {
public:
    /// How the picture fills the bounds: stretched to them, as large as fits keeping its shape, or
    /// centred at its own size.
    enum class ContentMode { scaleToFill, aspectFit, center };

    ImageView() = default;
    explicit ImageView(const Rect& frame) : View(frame) {}
    /// A view the size of the picture, at the origin.
    explicit ImageView(PicturePtr picture);

    const PicturePtr& picture() const { return m_picture; }
    void setPicture(PicturePtr picture);
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);

    /// The picture's size; nothing without a picture.
    Size sizeThatFits(Size size) const override;

private:
    PicturePtr m_picture;
    ContentMode m_contentMode = ContentMode::scaleToFill;
};

} // namespace kit
