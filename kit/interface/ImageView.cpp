#include "kit/interface/ImageView.h"

#include "kit/compositing/Layer.h"

namespace kit {

namespace {

ContentsGravity gravityFor(ImageView::ContentMode mode) {
    switch (mode) {
    case ImageView::ContentMode::aspectFit:
        return ContentsGravity::resizeAspect;
    case ImageView::ContentMode::center:
        return ContentsGravity::center;
    case ImageView::ContentMode::scaleToFill:
        break;
    }
    return ContentsGravity::resize;
}

} // namespace

ImageView::ImageView(PicturePtr picture) {
    setPicture(std::move(picture));
    sizeToFit();
}

void ImageView::setPicture(PicturePtr picture) {
    m_picture = std::move(picture);
    layer()->setContents(m_picture);
}

void ImageView::setContentMode(ContentMode mode) {
    m_contentMode = mode;
    layer()->setContentsGravity(gravityFor(mode));
}

Size ImageView::sizeThatFits(Size) const {
    return m_picture ? m_picture->size() : Size{};
}

} // namespace kit
