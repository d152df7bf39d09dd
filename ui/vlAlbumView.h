#pragma once

#include "kit/compositing/Layer.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/graphics/Font.h"
#include "kit/interface/ScrollView.h"
#include "kit/interface/ThumbnailLoader.h"
#include "library/vltAlbum.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class vlAlbumPictures;
class vlAlbumViewController;
class vltItemIconLayer;

/// The album grid: the album's photos as square icons in three columns, scrolling vertically under the
/// 64 points of status and navigation bar, with a caption that counts them under the last row. Each
/// icon is the item's own layer; only those near the screen are in the grid and have a picture, so an
/// album of thousands opens at once. In the photo tab a tap selects a photo and a double tap opens it.
class vlAlbumView : public kit::ScrollView {
public:
    static constexpr std::size_t columns = 3;
    static constexpr double pitch = 79;
    static constexpr double margin = 4;
    static constexpr double cellSide = 75;
    static constexpr double width = 240;
    /// The status bar and the navigation bar above the grid.
    static constexpr double barsHeight = 64;
    static constexpr double jigglingSide = 65;
    static constexpr double captionWidth = 195;
    /// The caption's distance from the bottom of the content.
    static constexpr double captionGap = 22;

    /// The grid, 240 x 320, recorded as the one view() answers.
    static std::shared_ptr<vlAlbumView> create();
    /// The grid made last; none before.
    static std::shared_ptr<vlAlbumView> view();

    vlAlbumView();
    ~vlAlbumView() override;

    std::shared_ptr<vlAlbumViewController> controller() const { return m_controller.lock(); }
    /// Takes the controller's album as the grid's and lays it out.
    void setController(const std::shared_ptr<vlAlbumViewController>& controller);
    vltAlbumPtr album() const { return m_album.lock(); }

    /// Organize mode: the icons shrink to 65 points.
    bool jiggling() const { return m_jiggling; }
    void setJiggling(bool jiggling, bool animate = true);
    /// While set, layout requests are ignored (the organize gestures set it while they scroll).
    bool skipLayout() const { return m_skipLayout; }
    void setSkipLayout(bool skip) { m_skipLayout = skip; }

    /// The caption for the album: "This album is empty.", "One photo." or "Three Photos.", "15 Photos.".
    std::string text() const;
    static std::string text(std::size_t itemCount);
    /// The caption wrapped into lines 195 points wide.
    kit::Size textSize() const { return textSize(text()); }
    static kit::Size textSize(const std::string& text);
    static kit::Font font();
    /// The content height for a number of items: the rows, the margin, 44 points and the caption.
    static double contentHeight(std::size_t itemCount);

    /// The hit cell of the item at index in album order (content coordinates).
    static kit::Rect cellRect(std::size_t index);
    /// The item whose cell holds point (content coordinates), counting every item; none in the gaps.
    vltItemPtr itemAtPoint(kit::Point point) const;
    /// Makes the item the current one (the left half shows it); none does nothing.
    void selectItem(const vltItemPtr& item);
    /// Opens the item in the edit screen; none does nothing.
    void openItem(const vltItemPtr& item);
    /// Takes every icon out of the grid, lets go of their pictures and forgets the album.
    void clearOldItems();

    /// The caption's layer, for the caption's place and drawing.
    const std::shared_ptr<kit::Layer>& captionLayer() const { return m_caption; }

    void touchesEnded(const kit::TouchSet& touches, const kit::TouchEvent& event) override;

protected:
    void layoutSubviews() override;
    void didScroll() override;

private:
    /// Scrolls the current item's cell into view, below the bars.
    void followCurrentItem();
    /// Gives every item not being dragged its cell, in album order.
    void layoutIcons(vltAlbum& album);
    std::size_t cellCount() const;
    /// The item laid out in the cell, below cellCount().
    vltItemPtr cellItem(std::size_t cell) const;
    void placeIcon(vltItemIconLayer& icon, std::size_t cell) const;
    void layoutCaption(std::size_t itemCount);
    /// Keeps in the grid the icons of the rows near the screen, and has their pictures loaded.
    void showIconsNearScreen();
    kit::ThumbnailLoader::Rows visibleRows() const;

    std::weak_ptr<vlAlbumViewController> m_controller;
    std::weak_ptr<vltAlbum> m_album;
    bool m_jiggling = false;
    bool m_skipLayout = false;
    std::shared_ptr<kit::Layer> m_caption = std::make_shared<kit::Layer>();
    /// Whether the cells are listed below rather than being the album's items one for one.
    bool m_laysOutEachItem = false;
    /// While organizing or dragging, the items laid out, by cell; one whose icon is dragged has none.
    std::vector<vltItemPtr> m_cellItems;
    /// Organizing with photos selected: the others are dimmed.
    bool m_dim = false;
    /// The icons in the grid now: those of the rows near the screen.
    std::vector<std::shared_ptr<vltItemIconLayer>> m_shownIcons;
    /// The rows on screen when the icons were last shown; none after a layout.
    std::optional<kit::ThumbnailLoader::Rows> m_shownRows;
    std::unique_ptr<vlAlbumPictures> m_pictures;
    kit::ScopedObserver m_itemObserver;
};
