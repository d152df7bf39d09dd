#pragma once

#include "kit/interface/TableView.h"
#include "kit/interface/TableViewDataSource.h"
#include "kit/interface/TableViewDelegate.h"
#include "ui/vlCanvasController.h"

#include <memory>
#include <vector>

class vltSendTarget;

/// The send panel of the edit screen: one large picture row per destination (Facebook, Flickr,
/// Tumblr, the saved-photos album). A tap sends the photo being edited, signing in first when needed.
class vltSendController : public vlCanvasController,
                          public kit::TableViewDataSource,
                          public kit::TableViewDelegate {
public:
    /// Room for the status bar and the navigation bar, and a margin under them.
    static constexpr double barsHeight = 64;
    static constexpr double topMargin = 30;

    /// The one send panel, made on first request.
    static const std::shared_ptr<vltSendController>& controller();

    vltSendController();

    std::string className() const override { return "vltSendController"; }

    const std::shared_ptr<kit::TableView>& table() const { return m_table; }
    const std::vector<std::shared_ptr<vltSendTarget>>& targets() const { return m_targets; }

    /// Takes the chosen row's highlight off at once, once its photo has been dealt with.
    void deselectTable();
    void viewWillAppear(bool animated) override;

    int numberOfRows(kit::TableView& table, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, kit::IndexPath indexPath) override;
    void didSelectRow(kit::TableView& table, kit::IndexPath indexPath) override;

private:
    std::shared_ptr<kit::TableView> m_table;
    std::vector<std::shared_ptr<vltSendTarget>> m_targets;
};
