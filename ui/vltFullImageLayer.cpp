/*
 * Sizes the layer to the shape the image's aspect takes in a 1024-point square, or to an empty
 * size when there is no image.
 */
#include "ui/vltFullImageLayer.h"

#include "imaging/ImageAdditions.h"

void vltFullImageLayer::setImage(const kit::ImagePtr& image) {
    kit::Size size;
    if (image)
        size = scaledRectInRect(kit::Rect(0, 0, 1024, 1024), aspectRatio(*image)).size;
    showImage(image, size);
}
