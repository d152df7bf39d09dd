/*
 * Loads a controller's root view lazily and keeps the title in step with the navigation item.
 */
#include "ui/vlViewController.h"

const std::shared_ptr<kit::View>& vlViewController::view() {
    // A loadView override that leaves m_view null gets loadView and viewDidLoad called again on
    // the next request.
    if (!m_view) {
        loadView();
        viewDidLoad();
    }
    return m_view;
}

void vlViewController::setTitle(const std::string& title) {
    m_title = title;
    // Before the navigation sets an item, the title is only stored.
    if (m_navigationItem)
        m_navigationItem->setTitle(title);
}

kit::PlistDictionary vlViewController::propertyList() const {
    return {{"Class", kit::PlistValue(className())}};
}

void vlViewController::loadView() {
    m_view = std::make_shared<kit::View>(kit::Rect{0, 0, 480, 320});
}
