#pragma once

#include "kit/foundation/Object.h"
#include "kit/foundation/PropertyList.h"
#include "kit/interface/BarButtonItem.h"
#include "kit/interface/NavigationItem.h"
#include "kit/interface/View.h"

#include <memory>
#include <string>

class vlNavigation;

/// One full screen of the application, shown by the navigation. Its view is made on first request
/// (loadView, then viewDidLoad). Create controllers with std::make_shared.
class vlViewController : public kit::Object {
public:
    vlViewController() = default;
    vlViewController(const vlViewController&) = delete;
    vlViewController& operator=(const vlViewController&) = delete;

    /// The root view, loaded on first request.
    const std::shared_ptr<kit::View>& view();
    bool isViewLoaded() const { return m_view != nullptr; }

    const std::string& title() const { return m_title; }
    /// Also retitles the navigation item once there is one.
    void setTitle(const std::string& title);

    virtual bool isSplitViewController() const { return false; }
    /// The bar buttons, read once when the navigation first builds the controller's item.
    virtual std::shared_ptr<kit::BarButtonItem> rightBarButtonItem() { return nullptr; }
    virtual std::shared_ptr<kit::BarButtonItem> leftBarButtonItem() { return nullptr; }
    /// A dictionary with the controller's class under "Class"; logged at termination.
    virtual kit::PlistDictionary propertyList() const;
    virtual void setPropertyList(const kit::PlistDictionary&) {}
    /// Every orientation unless overridden. The value is the status bar's orientation code.
    virtual bool shouldAutorotateToInterfaceOrientation(int orientation) const { return true; }
    /// A desktop key ("left", "escape", ...) that nothing in the window took while this screen is shown;
    /// answers whether the screen used it. None is used unless overridden.
    virtual bool keyDown(const std::string& name) { return false; }

    const std::shared_ptr<kit::NavigationItem>& navigationItem() const { return m_navigationItem; }
    void setNavigationItem(std::shared_ptr<kit::NavigationItem> item) { m_navigationItem = std::move(item); }
    vlNavigation* navigationController() const { return m_navigationController; }
    void setNavigationController(vlNavigation* navigation) { m_navigationController = navigation; }

    // Sent by the navigation around its slides; they do nothing unless overridden.
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}

protected:
    /// Makes the root view; a plain 480 x 320 view unless overridden.
    virtual void loadView();
    /// Called once, after loadView.
    virtual void viewDidLoad() {}
    void setView(std::shared_ptr<kit::View> view) { m_view = std::move(view); }

private:
    std::shared_ptr<kit::View> m_view;
    std::string m_title;
    std::shared_ptr<kit::NavigationItem> m_navigationItem;
    vlNavigation* m_navigationController = nullptr;
};
