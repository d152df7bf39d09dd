#pragma once

#include "kit/foundation/RunLoop.h"
#include "kit/interface/IndexPath.h"
#include "kit/interface/ScrollView.h"
#include "kit/interface/TableViewCell.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class TableViewDataSource;
class TableViewDelegate;

/// A vertical list of rows in sections. Each section is its header, its rows and its footer, stacked;
/// rows fill the table's width. Only the rows on screen have cells: a row that scrolls away gives its
/// cell back to a pool, from which the data source takes cells for the rows that come into view.
///
/// A finger lifted on a row without having dragged the content selects the row and tells the
/// delegate; while a finger rests on a row, its cell is highlighted. Touches that a cell's subview
/// handles itself (a button, a text field) leave the row alone.
///
/// The table loads its data on the first layout and on every reloadData(); counts, heights and header
/// views are asked for then and kept.
class TableView : public ScrollView {
public:
    /// A grouped table has a clear background, for its rows to draw themselves on the screen's; a plain
    /// one is white. Their section header and footer heights start different.
    enum class Style { plain, grouped };

    static constexpr double defaultRowHeight = 44;
    /// How long a finger rests on a row before it is highlighted.
    static constexpr double highlightDelay = 0.1;

    TableView(const Rect& frame, Style style);
    ~TableView() override;

    Style style() const { return m_style; }

    TableViewDataSource* dataSource() const { return m_dataSource; }
    /// Not owned; the data is loaded again on the next layout.
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* delegate() const { return m_delegate; }
    /// Not owned; it is also the scroll view's delegate. The data is loaded again on the next layout.
    void setDelegate(TableViewDelegate* delegate);

    /// The height of rows whose delegate does not say otherwise; 44 unless set.
    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    /// Grouped tables start with 10, plain ones with 0.
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(double height);

    /// Asks the data source and delegate everything again; keeps the offset within the new range; drops
    /// the selection.
    void reloadData();
    /// A cell the table took back, ready for reuse, or none.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);
    /// The cell shown for the row, none when the row is not on screen.
    std::shared_ptr<TableViewCell> cellForRow(IndexPath indexPath) const;
    /// Top to bottom.
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;

    /// Cached from the last load.
    int numberOfSections() const { return int(m_sections.size()); }
    /// 0 for a section that does not exist.
    int numberOfRows(int section) const;

    // Geometry, in content coordinates; the zero rectangle for rows and sections that do not exist.
    Rect rectForRow(IndexPath indexPath) const;
    Rect rectForHeader(int section) const;
    Rect rectForFooter(int section) const;
    /// Header, rows and footer.
    Rect rectForSection(int section) const;
    /// The row at point (content coordinates); none over headers, footers and outside the rows.
    std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;

    // Selection; one row at most.
    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selectedRow; }
    /// Selects the row in place of the selected one; does not tell the delegate. A row that does not
    /// exist is ignored.
    void selectRow(IndexPath indexPath, bool animated);
    /// The state changes at once, animated or not.
    void deselectRow(IndexPath indexPath, bool animated);

    /// Scrolls as little as shows the row; a row that does not exist is ignored.
    void scrollToRow(IndexPath indexPath, bool animated);

    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesMoved(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;

protected:
    void layoutSubviews() override;
    /// Tiles, before the delegate hears of the scroll.
    void didScroll() override;

private:
    /// Where a section lies, in content coordinates.
    struct Section {
        double top = 0;
        double rowsTop = 0;
        /// The bottom of each row; a row starts where the one before it ends.
        std::vector<double> rowBottoms;
        double bottom = 0;
        std::shared_ptr<View> header;

        double rowsBottom() const { return rowBottoms.empty() ? rowsTop : rowBottoms.back(); }
    };

    bool isValid(IndexPath indexPath) const;
    /// Asks the delegate for the row heights again and stacks the sections from the cached counts; then
    /// fits the content size and offset to them and tiles.
    void measure();
    void updateContentSize();
    /// Gives back the cells of rows that left the visible bounds, asks for those that came into it, and
    /// places the header views.
    void tile();
    void placeCell(IndexPath indexPath);
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    void placeHeaders(const Rect& visible);

    /// The row under the finger following a touch, if the touch began on one.
    std::optional<IndexPath> rowUnder(const Touch& touch) const;
    void highlightPressedRow();
    /// Forgets the finger resting on a row and takes the highlight off.
    void endPress();
    /// A finger lifted on the row.
    void selectByTouch(IndexPath indexPath);

    Style m_style;
    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    double m_rowHeight = defaultRowHeight;
    double m_sectionHeaderHeight;
    double m_sectionFooterHeight;

    bool m_needsReload = true;
    std::vector<Section> m_sections;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> m_visibleCells;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> m_reusableCells;
    std::optional<IndexPath> m_selectedRow;

    // The finger resting on a row, until it drags, lifts or is cancelled.
    int m_pressFinger = -1;
    IndexPath m_pressedRow;
    TimerHandle m_highlightTimer;
};

} // namespace kit
