/*
 * Lays out an album as a scrolling grid of square icons with a count caption under the last row,
 * and turns taps into selecting or opening a photo. Each layout sizes the content from the item
 * count and chooses whether cells follow the album one for one or a separate list that skips
 * dragged icons. It also places the caption and rebuilds the vlAlbumPictures when the album or its
 * list revision changed. Every scroll then keeps as sublayers only the icons within a screen of
 * the visible rows, and tells the pictures which rows are visible; clearOldItems undoes all of it.
 */
#include "ui/vlAlbumView.h"

#include "core/vlFunctions.h"
#include "kit/graphics/Text.h"
#include "kit/interface/Touch.h"
#include "library/vltItem.h"
#include "ui/vlAlbumPictures.h"
#include "ui/vlAlbumViewController.h"
#include "ui/vlItemController.h"
#include "ui/vlItemLayers.h"
#include "ui/vltItemIconLayer.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

constexpr double height = 320;
// About 4.05 rows of 79 points fit in the 320-point height; showIconsNearScreen rounds this up to
// a reach of 5 rows.
constexpr double rowsPerScreen = height / vlAlbumView::pitch;
/// Room under the last row before the caption.
constexpr double footerHeight = 44;
constexpr kit::Color captionColor{1, 1, 1, 0.2};

// The grid create() made last, held weakly so that view() answers none once it is destroyed.
std::weak_ptr<vlAlbumView>& sharedGrid() {
    static std::weak_ptr<vlAlbumView> grid;
    return grid;
}

// Rounds up: 7 items fill 3 rows, the last holding one icon; 0 items give 0 rows.
std::size_t rowCount(std::size_t itemCount) {
    return (itemCount + vlAlbumView::columns - 1) / vlAlbumView::columns;
}

} // namespace

std::shared_ptr<vlAlbumView> vlAlbumView::create() {
    auto grid = std::make_shared<vlAlbumView>();
    sharedGrid() = grid;
    return grid;
}

std::shared_ptr<vlAlbumView> vlAlbumView::view() {
    return sharedGrid().lock();
}

vlAlbumView::vlAlbumView() : kit::ScrollView(kit::Rect(0, 0, width, height)) {
    setIndicatorStyle(kit::IndicatorStyle::white);
    setScrollIndicatorInsets({.top = barsHeight});
    setContentInset({.top = barsHeight});
    setAlwaysBounceVertical(true);
    layer()->addSublayer(m_caption);
    // Any change of the current item, wherever it comes from, scrolls its cell into view.
    m_itemObserver =
        kit::ScopedObserver("itemChanged", [this](const kit::Notification&) { followCurrentItem(); });
    setNeedsLayout();
}

vlAlbumView::~vlAlbumView() = default;

void vlAlbumView::setController(const std::shared_ptr<vlAlbumViewController>& controller) {
    m_controller = controller;
    // A null controller leaves the grid with no album, and layout then does nothing.
    vltAlbumPtr album = controller ? controller->album() : nullptr;
    if (album != m_album.lock()) {
        // Another album starts at its first row, below the bars.
        m_album = album;
        setContentOffset(minimumContentOffset());
    }
    setNeedsLayout();
}

// The animate flag is not used: the new icon size and places come with the next layout.
void vlAlbumView::setJiggling(bool jiggling, bool) {
    if (jiggling == m_jiggling)
        return;
    m_jiggling = jiggling;
    setNeedsLayout();
}

// Caption

std::string vlAlbumView::text() const {
    auto album = this->album();
    return text(album ? album->itemCount() : 0);
}

std::string vlAlbumView::text(std::size_t itemCount) {
    if (itemCount == 0)
        return "This album is empty.";
    if (itemCount == 1)
        return "One photo.";
    return vlCapitalizedString(vlReadableStringForInt(int(itemCount)) + " photos.");
}

kit::Size vlAlbumView::textSize(const std::string& text) {
    kit::Size line = kit::textSize(text, font());
    return {captionWidth, std::ceil(line.width / captionWidth) * line.height};
}

kit::Font vlAlbumView::font() {
    return kit::Font::system(20);
}

double vlAlbumView::contentHeight(std::size_t itemCount) {
    // For 7 items: 3 rows of 79 points, 4 of margin and 44 of footer make 285 points, plus the
    // caption's height.
    return double(rowCount(itemCount)) * pitch + margin + footerHeight + textSize(text(itemCount)).height;
}

// Cells

kit::Rect vlAlbumView::cellRect(std::size_t index) {
    // Cell 4 lies in column 1 of row 1, at (83, 83), 75 points square; the 4 points between pitch
    // and side are the gaps.
    return kit::Rect(double(index % columns) * pitch + margin, double(index / columns) * pitch + margin,
                     cellSide, cellSide);
}

vltItemPtr vlAlbumView::itemAtPoint(kit::Point point) const {
    auto album = this->album();
    if (!album)
        return nullptr;
    if (point.x < margin || point.y < margin)
        return nullptr;
    // Row and column come from the pitch alone, so a point in a gap still maps to an index, and
    // the cellRect test below turns it away: x = 80 gives column 0 yet falls between cell 0 (4 to
    // 79) and cell 1 (from 83).
    auto index = std::size_t((point.y - margin) / pitch) * columns + std::size_t((point.x - margin) / pitch);
    bool inCell = index < album->itemCount() && cellRect(index).contains(point);
    return inCell ? album->itemAt(index) : nullptr;
}

void vlAlbumView::selectItem(const vltItemPtr& item) {
    if (item)
        vlItemController::controller().setItem(item);
}

void vlAlbumView::openItem(const vltItemPtr& item) {
    auto controller = this->controller();
    if (item && controller)
        controller->openItem(item);
}

void vlAlbumView::touchesEnded(const kit::TouchSet& touches, const kit::TouchEvent& event) {
    auto controller = this->controller();
    // A finger that moved the content was a scroll, not a tap.
    if (controller && controller->viewMode() && !isDragging()) {
        // Double taps are handled before single ones in the same set; a double tap's first tap,
        // ended earlier with a count of 1, has already selected the item.
        for (const auto& touch : touches) {
            if (touch->tapCount() == 2)
                openItem(itemAtPoint(touch->locationInView(this)));
        }
        for (const auto& touch : touches) {
            if (touch->tapCount() == 1)
                selectItem(itemAtPoint(touch->locationInView(this)));
        }
    }
    kit::ScrollView::touchesEnded(touches, event);
}

void vlAlbumView::followCurrentItem() {
    // Reads the shared item controller's album, not the grid's, and uses the item's index in that
    // album.
    auto& shared = vlItemController::controller();
    auto album = shared.album();
    auto item = shared.item();
    if (!album || !item)
        return;
    auto index = album->indexOfItem(item);
    if (!index)
        return;
    // The scroll view keeps the rectangle inside its content inset, so the cell never stays under the
    // bars.
    scrollRectToVisible(cellRect(*index), true);
}

// Layout

void vlAlbumView::layoutSubviews() {
    auto album = this->album();
    if (m_skipLayout || !album)
        return;
    std::size_t count = album->itemCount();
    setContentSize({width, contentHeight(count)});
    layoutIcons(*album);
    layoutCaption(count);
    // New pictures are needed when there are none, or when the album or its list revision differs
    // from the one they were made for.
    if (!m_pictures || !m_pictures->shows(album)) {
        // The old pictures go first: their loader's worker must not outlive the items it was made for.
        m_pictures.reset();
        m_pictures = std::make_unique<vlAlbumPictures>(album, columns, rowsPerScreen);
    }
    // Forgets the rows last shown so that the icons are placed again at their new cells even when
    // the visible rows are unchanged.
    m_shownRows.reset();
    showIconsNearScreen();
    if (auto controller = this->controller())
        controller->showOpenView(count > 0);
}

void vlAlbumView::layoutIcons(vltAlbum& album) {
    m_dim = false;
    m_cellItems.clear();
    // Browsing with no icon dragged, cell k is the album's item k, made only when its row comes near
    // the screen.
    m_laysOutEachItem = m_jiggling || vltItemIconLayer::anyDragging();
    // Browsing, m_cellItems stays empty and cellItem reads the album directly.
    if (!m_laysOutEachItem)
        return;
    for (const auto& item : album.items()) {
        // Only icons already made can be selected or dragged: far from the screen none are made at all.
        const auto* icon = vlItemLayers::madeIconLayer(item);
        if (icon && icon->dragging())
            continue;
        // Dimming needs organize mode and at least one made icon selected; dragging alone lays out
        // each item without dimming.
        m_dim = m_dim || (m_jiggling && icon && icon->selected());
        m_cellItems.push_back(item);
    }
}

std::size_t vlAlbumView::cellCount() const {
    auto album = this->album();
    return m_laysOutEachItem ? m_cellItems.size() : album ? album->itemCount() : 0;
}

vltItemPtr vlAlbumView::cellItem(std::size_t cell) const {
    // Needs cell below cellCount(); in the album case the album must still exist, as album() is
    // dereferenced.
    return m_laysOutEachItem ? m_cellItems[cell] : album()->itemAt(cell);
}

void vlAlbumView::placeIcon(vltItemIconLayer& icon, std::size_t cell) const {
    // Cell 5 is column 2, row 1: browsing puts the icon's centre at (199.5, 118.5), two points
    // above the cell centre (199.5, 120.5).
    auto column = double(cell % columns);
    auto row = double(cell / columns);
    // The icon sits two points above its cell's centre; shrunk for organizing, a little lower.
    if (m_jiggling) {
        icon.setBounds({0, 0, jigglingSide, jigglingSide});
        // Columns here are 76 points apart from 43.5, giving 43.5, 119.5 and 195.5 against 41.5,
        // 120.5 and 199.5 when browsing; y is the cell centre.
        icon.setPosition({column * 76 + 43.5, row * pitch + 41.5});
    } else {
        icon.setBounds({0, 0, cellSide, cellSide});
        icon.setPosition({column * pitch + 41.5, row * pitch + 39.5});
    }
    icon.setJiggle(m_jiggling);
    icon.setOpacity(m_dim && !icon.selected() ? 0.5 : 1.0);
}

void vlAlbumView::layoutCaption(std::size_t itemCount) {
    std::string caption = text(itemCount);
    kit::Size size = textSize(caption);
    double contentBottom = contentHeight(itemCount);
    // 22 points in and 22 above the content's bottom; 22 + 195 leaves 23 points on the right of
    // the 240-point width.
    m_caption->setFrame({captionGap, contentBottom - size.height - captionGap, size.width, size.height});
    // The draw function keeps its own copy of the text and size, so it draws this caption until
    // the next layout sets another.
    m_caption->setDrawFunction([caption, size](cairo_t* cairo) {
        kit::TextStyle style{.font = font(), .color = captionColor, .alignment = kit::TextAlignment::center};
        kit::drawText(cairo, caption, kit::Rect(0, 0, size.width, size.height), style);
    });
}

kit::ThumbnailLoader::Rows vlAlbumView::visibleRows() const {
    auto album = this->album();
    std::size_t rows = album ? rowCount(album->itemCount()) : 0;
    // The offset is negative while the top inset shows, so top is clamped to the content start:
    // offset -64 with height 320 gives top 0, bottom 256 and rows [0, 4), as ceil(256 / 79) = 4.
    double top = std::max(0.0, contentOffset().y);
    double bottom = std::max(top, contentOffset().y + bounds().size.height);
    // Both ends are capped at the row count and end never falls below first, so the range may be
    // empty.
    auto first = std::min(rows, std::size_t(top / pitch));
    auto end = std::min(rows, std::size_t(std::ceil(bottom / pitch)));
    return {first, std::max(first, end)};
}

void vlAlbumView::showIconsNearScreen() {
    if (!m_pictures)
        return;
    kit::ThumbnailLoader::Rows visible = visibleRows();
    // Most scroll steps stay within the same rows.
    if (m_shownRows && m_shownRows->first == visible.first && m_shownRows->end == visible.end)
        return;
    m_shownRows = visible;
    // One screen of rows either side, so that a scroll step never shows an empty cell.
    auto reach = std::size_t(std::ceil(rowsPerScreen));
    std::size_t end = std::min(cellCount(), (visible.end + reach) * columns);
    std::size_t first = std::min(end, (visible.first > reach ? visible.first - reach : 0) * columns);
    std::vector<std::shared_ptr<vltItemIconLayer>> shown;
    shown.reserve(end - first);
    for (std::size_t cell = first; cell < end; ++cell) {
        const auto& icon = vlItemLayers::of(cellItem(cell)).iconLayer();
        placeIcon(*icon, cell);
        shown.push_back(icon);
    }
    std::unordered_set<const kit::Layer*> staying;
    for (const auto& icon : shown)
        staying.insert(icon.get());
    for (const auto& icon : m_shownIcons) {
        // An icon leaving the range comes out only if it is still this grid's sublayer; one now
        // under another layer is left there.
        if (!staying.contains(icon.get()) && icon->superlayer() == layer().get())
            icon->removeFromSuperlayer();
    }
    for (const auto& icon : shown) {
        // New icons go in at index 0, below the caption and the icons already there.
        if (icon->superlayer() != layer().get())
            layer()->insertSublayer(icon, 0);
    }
    m_shownIcons = std::move(shown);
    // The pictures get the visible rows, not the wider range of icons shown above.
    m_pictures->setVisibleRows(visible);
}

void vlAlbumView::didScroll() {
    showIconsNearScreen();
}

void vlAlbumView::clearOldItems() {
    // A copy, as removing layers changes the list; every icon layer goes, also any not in
    // m_shownIcons.
    std::vector<std::shared_ptr<kit::Layer>> sublayers = layer()->sublayers();
    for (const auto& sublayer : sublayers) {
        if (std::dynamic_pointer_cast<vltItemIconLayer>(sublayer))
            sublayer->removeFromSuperlayer();
    }
    m_shownIcons.clear();
    m_shownRows.reset();
    m_cellItems.clear();
    m_laysOutEachItem = false;
    // Dropping the pictures takes their pictures off the icons. Forgetting the album makes the
    // next setController treat even the same album as new and start at its first row.
    m_pictures.reset();
    m_album.reset();
}
