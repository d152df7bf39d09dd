#pragma once

#include "kit/foundation/NotificationCenter.h"
#include "kit/interface/TableView.h"
#include "library/vltAlbum.h"
#include "ui/vlViewController.h"
#include "ui/vltTableDataSource.h"
#include "ui/vltTableItem.h"
#include "ui/vltTableSection.h"

#include <memory>

/// What the options panel asks of the album screen that holds it.
class vltAlbumOptionsHost {
public:
    virtual ~vltAlbumOptionsHost() = default;
    /// The album's photos changed (restored, added): the grid lays them out again.
    virtual void albumItemsChanged() = 0;
    /// The screen's title follows the album's name.
    virtual void setAlbumTitle(const std::string& name) = 0;
};

/// The options of the album shown (the item controller's album): rename it, make it primary,
/// restore its photos from the trash, or delete it. Rebuilt on every appearance and "albumChanged".
class vltAlbumOptions : public vlViewController {
public:
    static constexpr const char* primarySentence = "This album is your primary album.";

    /// The one panel, kept for the life of the process.
    static std::shared_ptr<vltAlbumOptions> controller();

    void setHost(std::weak_ptr<vltAlbumOptionsHost> host) { m_host = std::move(host); }
    const std::shared_ptr<kit::TableView>& table() const { return m_table; }
    vltTableDataSource& dataSource() { return m_dataSource; }

    void setupTableDatasource();
    void viewDidAppear(bool animated) override;

    // Row actions.
    void editName();
    void makeAlbumPrimary();
    void restoreItems();
    void deleteAlbum();
    void add10();
    void add100();

    const kit::SelectorTable& selectors() const override;

    /// "One photo from this album is in the trash." or "Three photos from ...", "15 photos from ...".
    static std::string deletedPhotosSentence(int count);

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    vltTableSectionPtr nameSection(const vltAlbumPtr& album);
    vltTableSectionPtr primarySection(const vltAlbumPtr& album);
    vltTableSectionPtr restoreSection(const vltAlbumPtr& album);
    vltTableSectionPtr deleteSection();
    vltTableSectionPtr debugSection();
    vltTableSectionPtr section(vltTableSectionPtr& kept, const std::string& name);
    vltTableItemPtr row(vltTableItemPtr& kept, int type, const std::string& selector);
    void addFakeItems(int count, bool gradients);
    void albumItemsChanged();

    std::shared_ptr<kit::TableView> m_table;
    vltTableDataSource m_dataSource;
    std::weak_ptr<vltAlbumOptionsHost> m_host;
    kit::ScopedObserver m_albumObserver;
    vltTableSectionPtr m_nameSection, m_primarySection, m_restoreSection, m_deleteSection, m_debugSection;
    vltTableItemPtr m_nameRow, m_primaryTextRow, m_primaryRow, m_restoreTextRow, m_restoreRow, m_deleteRow;
    vltTableItemPtr m_add10Row, m_add100Row;
};
