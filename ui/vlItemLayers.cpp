#include "ui/vlItemLayers.h"

#include "kit/foundation/NotificationCenter.h"
#include "library/vltItem.h"
#include "ui/vltFullImageLayer.h"
#include "ui/vltItemIconLayer.h"
#include "ui/vltItemLayer.h"

#include <unordered_map>

namespace {

/// The layers of every item shown so far, and the one observer that routes new previews to them.
struct Registry {
    struct Entry {
        std::weak_ptr<vltItem> item;
        std::unique_ptr<vlItemLayers> layers;
    };

    Registry() {
        observer =
            kit::ScopedObserver(vltItem::previewChangedNotification, [this](const kit::Notification& shown) {
                auto found = entries.find(static_cast<const void*>(shown.object.get()));
                if (found != entries.end() && !found->second.item.expired())
                    found->second.layers->previewChanged();
            });
    }

    std::unordered_map<const void*, Entry> entries;
    kit::ScopedObserver observer;
};

Registry& registry() {
    static Registry shared;
    return shared;
}

} // namespace

vlItemLayers& vlItemLayers::of(const vltItemPtr& item) {
    Registry::Entry& entry = registry().entries[static_cast<const void*>(item.get())];
    // An item that went away may leave its address to a new one, which gets layers of its own.
    if (!entry.layers || entry.item.expired()) {
        entry.item = item;
        entry.layers = std::make_unique<vlItemLayers>(item);
    }
    return *entry.layers;
}

const vltItemIconLayer* vlItemLayers::madeIconLayer(const vltItemPtr& item) {
    const auto& entries = registry().entries;
    auto found = entries.find(static_cast<const void*>(item.get()));
    // Compared by owner, not by taking hold: a grid asks this of every item it lays out.
    if (found == entries.end() || found->second.item.owner_before(item) ||
        item.owner_before(found->second.item))
        return nullptr;
    return found->second.layers->m_iconLayer.get();
}

const std::shared_ptr<vltItemLayer>& vlItemLayers::layer() {
    if (!m_layer) {
        m_layer = std::make_shared<vltItemLayer>();
        if (auto item = m_item.lock())
            showPreviewOf(*item);
    }
    return m_layer;
}

const std::shared_ptr<vltFullImageLayer>& vlItemLayers::fullImageLayer() {
    if (!m_fullImageLayer) {
        m_fullImageLayer = std::make_shared<vltFullImageLayer>();
        if (auto item = m_item.lock())
            m_fullImageLayer->setImage(item->displayScaledImage());
    }
    return m_fullImageLayer;
}

const std::shared_ptr<vltItemIconLayer>& vlItemLayers::iconLayer() {
    if (!m_iconLayer)
        m_iconLayer = std::make_shared<vltItemIconLayer>(m_item.lock());
    return m_iconLayer;
}

void vlItemLayers::previewChanged() {
    auto item = m_item.lock();
    if (m_layer && item)
        showPreviewOf(*item);
}

void vlItemLayers::showPreviewOf(vltItem& item) {
    // The render the edit screen made at the screen's scale, so that the photo is sharp.
    kit::ImagePtr shown = item.displayPreview();
    m_layer->setImage(shown, item.displayPreviewScale());
}
