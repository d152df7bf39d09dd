#pragma once

#include "library/vltAlbum.h"

#include <memory>

class vltFullImageLayer;
class vltItemIconLayer;
class vltItemLayer;

/// The display layers of one item, made on first request and kept for as long as the item lives, so
/// every screen that shows the item moves the same layers. The library stays free of display code:
/// it announces new previews, and the layers follow here.
class vlItemLayers {
public:
    /// The layers of the item, made on first request.
    static vlItemLayers& of(const vltItemPtr& item);
    /// The item's icon when it was made, else none; makes nothing.
    static const vltItemIconLayer* madeIconLayer(const vltItemPtr& item);

    /// The preview, with all four edges antialiased; follows every new preview of the item.
    const std::shared_ptr<vltItemLayer>& layer();
    /// The scaled image, shown under the crop overlay.
    const std::shared_ptr<vltFullImageLayer>& fullImageLayer();
    /// The grid's icon.
    const std::shared_ptr<vltItemIconLayer>& iconLayer();

    /// Whether the preview layer was made (the strip makes them only for photos near the screen).
    bool hasLayer() const { return m_layer != nullptr; }

    explicit vlItemLayers(const vltItemPtr& item) : m_item(item) {}
    /// Shows the item's new preview in its layer, when the layer was made.
    void previewChanged();

private:
    void showPreviewOf(vltItem& item);

    std::weak_ptr<vltItem> m_item;
    std::shared_ptr<vltItemLayer> m_layer;
    std::shared_ptr<vltFullImageLayer> m_fullImageLayer;
    std::shared_ptr<vltItemIconLayer> m_iconLayer;
};
