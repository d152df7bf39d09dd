#include "ui/vlProcessController.h"

#include "kit/interface/TabBarItem.h"
#include "ui/vlTabs.h"

// FIXME: the panels, the photo strip and the transitions between tabs come with the edit screen.

vlProcessController::vlProcessController() : m_tabs(std::make_shared<vlTabs>(kit::Rect(0, 0, 150, 44))) {
    m_tabs->setItems({std::make_shared<kit::TabBarItem>("Adjust", nullptr, 0),
                      std::make_shared<kit::TabBarItem>("Crop", nullptr, 1),
                      std::make_shared<kit::TabBarItem>("Send", nullptr, 2)});
    m_tabs->setSelectedItem(m_tabs->items().front());
    m_tabs->setDelegate(this);
    setTitle("Adjust");
}

void vlProcessController::setOpenView(std::shared_ptr<vltOpenView> openView) {
    m_openView = std::move(openView);
}

void vlProcessController::didSelectItem(kit::TabBar&, kit::TabBarItem& item) {
    setTitle(item.title());
}
