#include "ui/vltItemLayer.h"

#include "kit/compositing/Transaction.h"
#include "kit/foundation/Log.h"
#include "kit/graphics/Picture.h"

void vltItemLayer::setImage(const kit::ImagePtr& image) {
    kit::Point centre = position();
    showImage(image, image ? kit::Size(image->width(), image->height()) : kit::Size());
    setPosition(centre);
}

void vltItemLayer::showImage(const kit::ImagePtr& image, kit::Size size) {
    kit::Transaction::begin();
    kit::Transaction::setDisableActions(true);
    m_image = image;
    setBounds(kit::Rect(kit::Point(), size));
    kit::PicturePtr picture;
    if (image && size.width > 0) {
        auto made = kit::Picture::fromImage(*image, image->width() / size.width);
        if (made.ok())
            picture = made.value();
        else
            kit::log("ERROR: cannot show a photo: " + made.error().describe());
    }
    setContents(picture);
    kit::Transaction::commit();
}
