#include "kit/interface/TableView.h"

#include "kit/foundation/Log.h"
#include "kit/interface/TableViewDataSource.h"
#include "kit/interface/TableViewDelegate.h"
#include "kit/interface/Touch.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

constexpr double groupedSectionSpacing = 10;

/// Heights that are negative or not numbers take no room.
double usableHeight(double height) {
    return std::isfinite(height) && height > 0 ? height : 0;
}

bool overlaps(double top, double bottom, const Rect& visible) {
    return top < bottom && top < visible.maxY() && bottom > visible.minY();
}

} // namespace

TableView::TableView(const Rect& frame, Style style)
    : ScrollView(frame), m_style(style),
      m_sectionHeaderHeight(style == Style::grouped ? groupedSectionSpacing : 0),
      m_sectionFooterHeight(style == Style::grouped ? groupedSectionSpacing : 0) {
    setBackgroundColor(style == Style::grouped ? Color{0, 0, 0, 0} : Color{1, 1, 1, 1});
}

TableView::~TableView() {
    m_highlightTimer.invalidate();
}

void TableView::setDataSource(TableViewDataSource* dataSource) {
    m_dataSource = dataSource;
    m_needsReload = true;
    setNeedsLayout();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    m_delegate = delegate;
    ScrollView::setDelegate(delegate);
    m_needsReload = true;
    setNeedsLayout();
}

void TableView::setRowHeight(double height) {
    m_rowHeight = usableHeight(height);
    if (!m_needsReload)
        measure();
}

void TableView::setSectionHeaderHeight(double height) {
    m_sectionHeaderHeight = usableHeight(height);
    if (!m_needsReload)
        measure();
}

void TableView::setSectionFooterHeight(double height) {
    m_sectionFooterHeight = usableHeight(height);
    if (!m_needsReload)
        measure();
}

// Loading

void TableView::reloadData() {
    endPress();
    auto cells = std::move(m_visibleCells);
    m_visibleCells.clear();
    for (const auto& [indexPath, cell] : cells)
        enqueue(cell);
    for (const Section& section : m_sections)
        if (section.header && section.header->superview() == this)
            section.header->removeFromSuperview();
    m_selectedRow.reset();
    m_needsReload = false;

    int sections = m_dataSource ? std::max(0, m_dataSource->numberOfSections(*this)) : 0;
    m_sections.assign(std::size_t(sections), Section{});
    for (int section = 0; section < sections; ++section)
        m_sections[section].rowBottoms.resize(
            std::size_t(std::max(0, m_dataSource->numberOfRows(*this, section))));
    if (m_delegate)
        for (int section = 0; section < sections; ++section)
            m_sections[section].header = m_delegate->viewForHeader(*this, section);
    measure();
}

void TableView::measure() {
    double y = 0;
    for (std::size_t index = 0; index < m_sections.size(); ++index) {
        Section& section = m_sections[index];
        section.top = y;
        y += m_sectionHeaderHeight;
        section.rowsTop = y;
        for (std::size_t row = 0; row < section.rowBottoms.size(); ++row) {
            IndexPath indexPath{int(index), int(row)};
            y += usableHeight(m_delegate ? m_delegate->heightForRow(*this, indexPath) : m_rowHeight);
            section.rowBottoms[row] = y;
        }
        y += m_sectionFooterHeight;
        section.bottom = y;
    }
    updateContentSize();
    // Keep the offset in the new range, unless the content is being pulled past its edge.
    Point offset = contentOffset();
    Point inRange = clampedContentOffset(offset);
    if (inRange != offset && !isDragging() && !isDecelerating())
        setContentOffset(inRange);
    tile();
}

void TableView::updateContentSize() {
    setContentSize(Size{bounds().size.width, m_sections.empty() ? 0 : m_sections.back().bottom});
}

// Cells

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
    auto pool = m_reusableCells.find(identifier);
    if (pool == m_reusableCells.end() || pool->second.empty())
        return nullptr;
    std::shared_ptr<TableViewCell> cell = std::move(pool->second.back());
    pool->second.pop_back();
    return cell;
}

std::shared_ptr<TableViewCell> TableView::cellForRow(IndexPath indexPath) const {
    auto found = m_visibleCells.find(indexPath);
    return found == m_visibleCells.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    std::vector<std::shared_ptr<TableViewCell>> cells;
    cells.reserve(m_visibleCells.size());
    for (const auto& [indexPath, cell] : m_visibleCells)
        cells.push_back(cell);
    return cells;
}

void TableView::layoutSubviews() {
    if (m_needsReload) {
        reloadData();
        return;
    }
    updateContentSize();
    tile();
}

void TableView::tile() {
    Rect visible = bounds();
    std::vector<IndexPath> wanted;
    for (std::size_t index = 0; index < m_sections.size(); ++index) {
        const Section& section = m_sections[index];
        if (!overlaps(section.rowsTop, section.rowsBottom(), visible))
            continue;
        auto first = std::upper_bound(section.rowBottoms.begin(), section.rowBottoms.end(), visible.minY());
        for (auto bottom = first; bottom != section.rowBottoms.end(); ++bottom) {
            int row = int(bottom - section.rowBottoms.begin());
            double top = row == 0 ? section.rowsTop : *(bottom - 1);
            if (top >= visible.maxY())
                break;
            if (top < *bottom)
                wanted.push_back(IndexPath{int(index), row});
        }
    }

    // Cells go back to the pool first, so that the rows coming into view can have them.
    for (auto shown = m_visibleCells.begin(); shown != m_visibleCells.end();) {
        if (std::binary_search(wanted.begin(), wanted.end(), shown->first)) {
            ++shown;
            continue;
        }
        enqueue(shown->second);
        shown = m_visibleCells.erase(shown);
    }
    for (IndexPath indexPath : wanted) {
        if (auto cell = cellForRow(indexPath))
            cell->setFrame(rectForRow(indexPath));
        else
            placeCell(indexPath);
    }
    placeHeaders(visible);
}

void TableView::placeCell(IndexPath indexPath) {
    if (!m_dataSource)
        return;
    std::shared_ptr<TableViewCell> cell = m_dataSource->cellForRow(*this, indexPath);
    if (!cell) {
        log("ERROR: The table's data source gave no cell for row " + std::to_string(indexPath.row) +
            " of section " + std::to_string(indexPath.section) + ".");
        return;
    }
    cell->m_table = weak_from_this();
    cell->setFrame(rectForRow(indexPath));
    cell->setSelected(m_selectedRow == indexPath);
    cell->setNeedsLayout();
    // Below the headers and anything else the table holds.
    insertSubview(cell, 0);
    m_visibleCells[indexPath] = std::move(cell);
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
    cell->setSelected(false);
    cell->setHighlighted(false);
    cell->removeFromSuperview();
    cell->prepareForReuse();
    m_reusableCells[cell->reuseIdentifier()].push_back(cell);
}

void TableView::placeHeaders(const Rect& visible) {
    for (std::size_t index = 0; index < m_sections.size(); ++index) {
        const std::shared_ptr<View>& header = m_sections[index].header;
        if (!header)
            continue;
        Rect rect = rectForHeader(int(index));
        if (!overlaps(rect.minY(), rect.maxY(), visible)) {
            if (header->superview() == this)
                header->removeFromSuperview();
            continue;
        }
        header->setFrame(rect);
        if (header->superview() != this)
            addSubview(header);
    }
}

// Geometry

int TableView::numberOfRows(int section) const {
    if (section < 0 || section >= numberOfSections())
        return 0;
    return int(m_sections[std::size_t(section)].rowBottoms.size());
}

bool TableView::isValid(IndexPath indexPath) const {
    return indexPath.row >= 0 && indexPath.row < numberOfRows(indexPath.section);
}

Rect TableView::rectForRow(IndexPath indexPath) const {
    if (!isValid(indexPath))
        return Rect();
    const Section& section = m_sections[std::size_t(indexPath.section)];
    double top = indexPath.row == 0 ? section.rowsTop : section.rowBottoms[std::size_t(indexPath.row) - 1];
    return Rect(0, top, bounds().size.width, section.rowBottoms[std::size_t(indexPath.row)] - top);
}

Rect TableView::rectForHeader(int section) const {
    if (section < 0 || section >= numberOfSections())
        return Rect();
    const Section& found = m_sections[std::size_t(section)];
    return Rect(0, found.top, bounds().size.width, found.rowsTop - found.top);
}

Rect TableView::rectForFooter(int section) const {
    if (section < 0 || section >= numberOfSections())
        return Rect();
    const Section& found = m_sections[std::size_t(section)];
    return Rect(0, found.rowsBottom(), bounds().size.width, found.bottom - found.rowsBottom());
}

Rect TableView::rectForSection(int section) const {
    if (section < 0 || section >= numberOfSections())
        return Rect();
    const Section& found = m_sections[std::size_t(section)];
    return Rect(0, found.top, bounds().size.width, found.bottom - found.top);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const {
    if (point.x < 0 || point.x >= bounds().size.width)
        return std::nullopt;
    auto section = std::partition_point(m_sections.begin(), m_sections.end(),
                                        [&](const Section& section) { return section.bottom <= point.y; });
    if (section == m_sections.end() || point.y < section->rowsTop || point.y >= section->rowsBottom())
        return std::nullopt;
    auto bottom = std::upper_bound(section->rowBottoms.begin(), section->rowBottoms.end(), point.y);
    return IndexPath{int(section - m_sections.begin()), int(bottom - section->rowBottoms.begin())};
}

// Selection

void TableView::selectRow(IndexPath indexPath, bool animated) {
    if (!isValid(indexPath))
        return;
    if (m_selectedRow && *m_selectedRow != indexPath)
        deselectRow(*m_selectedRow, animated);
    m_selectedRow = indexPath;
    if (auto cell = cellForRow(indexPath))
        cell->setSelected(true, animated);
}

void TableView::deselectRow(IndexPath indexPath, bool animated) {
    if (m_selectedRow == indexPath)
        m_selectedRow.reset();
    if (auto cell = cellForRow(indexPath))
        cell->setSelected(false, animated);
}

void TableView::scrollToRow(IndexPath indexPath, bool animated) {
    if (isValid(indexPath))
        scrollRectToVisible(rectForRow(indexPath), animated);
}

// Touches

void TableView::touchesBegan(const TouchSet& touches, const TouchEvent& event) {
    // A touch that stops gliding content only stops it.
    bool wasGliding = isDecelerating();
    ScrollView::touchesBegan(touches, event);
    const Touch& touch = *touches.front();
    if (wasGliding || m_pressFinger >= 0)
        return;
    std::optional<IndexPath> row = rowUnder(touch);
    if (!row)
        return;
    m_pressFinger = touch.finger();
    m_pressedRow = *row;
    m_highlightTimer =
        RunLoop::main().scheduleTimer(highlightDelay, false, [this] { highlightPressedRow(); });
}

void TableView::touchesMoved(const TouchSet& touches, const TouchEvent& event) {
    ScrollView::touchesMoved(touches, event);
    const Touch& touch = *touches.front();
    if (touch.finger() == m_pressFinger && (isDragging() || rowUnder(touch) != m_pressedRow))
        endPress();
}

void TableView::touchesEnded(const TouchSet& touches, const TouchEvent& event) {
    ScrollView::touchesEnded(touches, event);
    // A drag has already ended the press.
    const Touch& touch = *touches.front();
    if (touch.finger() != m_pressFinger)
        return;
    IndexPath row = m_pressedRow;
    endPress();
    if (rowUnder(touch) == row)
        selectByTouch(row);
}

void TableView::touchesCancelled(const TouchSet& touches, const TouchEvent& event) {
    ScrollView::touchesCancelled(touches, event);
    if (touches.front()->finger() == m_pressFinger)
        endPress();
}

std::optional<IndexPath> TableView::rowUnder(const Touch& touch) const {
    return indexPathForRowAtPoint(touch.locationInView(this));
}

void TableView::highlightPressedRow() {
    if (auto cell = cellForRow(m_pressedRow))
        cell->setHighlighted(true);
}

void TableView::endPress() {
    if (m_pressFinger < 0)
        return;
    m_pressFinger = -1;
    m_highlightTimer.invalidate();
    if (auto cell = cellForRow(m_pressedRow))
        cell->setHighlighted(false);
}

void TableView::selectByTouch(IndexPath indexPath) {
    selectRow(indexPath, false);
    if (m_delegate)
        m_delegate->didSelectRow(*this, indexPath);
}

// Scrolling

void TableView::didScroll() {
    tile();
}

} // namespace kit
