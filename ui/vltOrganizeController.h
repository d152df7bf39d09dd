#pragma once

#include "kit/foundation/NotificationCenter.h"
#include "kit/interface/TableView.h"
#include "library/vltAlbum.h"
#include "ui/vlViewController.h"
#include "ui/vltTableDataSource.h"

#include <memory>
#include <vector>

class vlAlbumView;

/// The organize panel of the album screen: while it is shown the grid jiggles, photos are selected by
/// taps and dragged onto the rows of its table — other albums, the trash, back where they came from,
/// or gone for good. One panel serves every album.
class vltOrganizeController : public vlViewController {
public:
    static std::shared_ptr<vltOrganizeController> controller();

    const std::shared_ptr<kit::TableView>& table();
    vltTableDataSource& dataSource() { return m_dataSource; }
    vltAlbumPtr album() const { return m_album.lock(); }

    /// The album screen and its grid, which the panel makes jiggle and retitles.
    void setAlbumViewController(const std::weak_ptr<vlViewController>& controller) {
        m_albumViewController = controller;
    }
    void setAlbumView(const std::weak_ptr<vlAlbumView>& view) { m_albumView = view; }
    std::shared_ptr<vlAlbumView> albumView() const { return m_albumView.lock(); }

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    /// Rebuilds the drop targets for the shown album and retitles the album screen.
    void setupTableDatasource();

    /// The selection, in the order the photos were selected; each selected photo's icon is lit.
    const std::vector<vltItemPtr>& selectedItems() const { return m_selectedItems; }
    bool hasItemsSelected() const { return !m_selectedItems.empty(); }
    void selectItem(const vltItemPtr& item);
    void deselectItem(const vltItemPtr& item);
    void toggleItem(const vltItemPtr& item);
    void deselectAllItems();

    /// Sends the selected photos to the trash, as dropping them on the trash's row does (the Delete key).
    void trashSelectedItems();
    /// Drops the photos on the album behind a drop row: moved, trashed, restored or deleted for good.
    /// A photo whose move cannot be stored stays where it was. The table is rebuilt afterwards.
    void dropItems(const std::vector<vltItemPtr>& items, const vltAlbumPtr& target);

    // Row actions.
    void preEmptyTrash();
    void emptyTrash();
    void restoreAlbum(const std::shared_ptr<kit::Object>& row);

    const kit::SelectorTable& selectors() const override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void setupPermanentlyDelete();
    void setupAlbums();
    void setupDelete();
    void setupRestore();
    void setupRestoreAlbums();
    void deselectTableRow();
    void relayoutGrid();

    std::shared_ptr<kit::TableView> m_table;
    vltTableDataSource m_dataSource;
    std::weak_ptr<vltAlbum> m_album;
    std::weak_ptr<vlViewController> m_albumViewController;
    std::weak_ptr<vlAlbumView> m_albumView;
    std::vector<vltItemPtr> m_selectedItems;
    bool m_warnedAboutTrash = false;
    kit::ScopedObserver m_albumObserver;
    vltTableSectionPtr m_permanentlyDeleteSection, m_moveSection, m_deleteSection, m_restoreSection,
        m_restoreAlbumsSection;
    vltTableItemPtr m_permanentlyDeleteText, m_emptyTrashRow, m_moveText, m_restoreText;
};
