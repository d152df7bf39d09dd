#pragma once

#include "kit/foundation/Object.h"
#include "kit/interface/TableView.h"
#include "ui/vlCanvasController.h"
#include "ui/vltTableDataSource.h"

#include <map>
#include <memory>
#include <optional>

class vlCropRozovHelper;
class vlSplitImageView;
class vltCropOverlayLayer;

/// The crop panel of the edit screen. While it is shown, the fingers on the photo draw and shape a
/// crop rectangle; an overlay darkens the photo outside it. The rectangle is kept in points on the
/// visible photo page (x 0 to 240 across the page, y down the screen) while the panel is open, and
/// stored in the current item as fractions of the photo when the panel closes. The panel itself is a
/// table with one row, "Reset".
///
/// What a finger does, by what the controller holds when it goes down:
///
///   finger         | crop     | helpers    | result
///   ---------------+----------+------------+-------------------------------------------------------
///   down           | none     | fewer than | a new crop starts under the finger, which pulls its
///                  |          | 3          | right and bottom edges
///   down           | none     | 3          | refused: "too many touches, ignoring helper …"
///   down           | some     | 0          | grabs a corner (approximate distance ≤ 29), else an edge
///                  |          |            | (< 22), else the whole rectangle
///   down           | some     | 1 (E)      | grabs as above, then the two share: when E holds the
///                  |          |            | whole, E lets go of what the new finger holds; otherwise
///                  |          |            | the new finger keeps only edges that E does not hold
///   down           | some     | 2 or more  | ignored, no helper
///   moved          |          | its own    | its edges follow it; the item now has a crop
///   moved          |          | none       | nothing
///   up, cancelled  |          | its own    | its helper goes (unless permanent)
///   up, cancelled  |          | none       | every helper goes: "NO ROZOV POINTER! REMOVING ALL HELPERS!"
///
/// Edges may be dragged anywhere; everything read from them (the overlay, the stored crop) is
/// clamped to the photo. Without a current item with a readable photo there is no photo to crop:
/// touches are ignored and nothing is stored.
class vlCropController : public vlCanvasController {
public:
    /// The box on a page that the photo is fitted into: the left half below the status and
    /// navigation bars.
    inline static const kit::Rect photoArea{0, 64, 240, 256};
    static constexpr int cornerReach = 29;
    static constexpr float edgeReach = 22;
    static constexpr std::size_t maximumHelpers = 3;

    /// A new controller; the edit screen keeps one for the life of the process.
    static std::shared_ptr<vlCropController> create();
    /// The one the edit screen shows, kept for the life of the process.
    static const std::shared_ptr<vlCropController>& controller();

    std::string className() const override { return "vlCropController"; }
    const kit::SelectorTable& selectors() const override;

    /// The panel for the edit screen's crop tab: a 240-point-wide table on a clear background.
    const std::shared_ptr<kit::TableView>& view() const { return m_table; }
    vltTableDataSource& dataSource() { return m_dataSource; }
    /// The photo view the fingers are measured in, taken on the first appearance.
    std::shared_ptr<vlSplitImageView> splitImageView() const { return m_photoView.lock(); }

    // The edges in page points; top may lie below bottom and left right of right.
    float top() const { return m_top; }
    void setTop(float top) { m_top = top; }
    float bottom() const { return m_bottom; }
    void setBottom(float bottom) { m_bottom = bottom; }
    float left() const { return m_left; }
    void setLeft(float left) { m_left = left; }
    float right() const { return m_right; }
    void setRight(float right) { m_right = right; }
    /// Whether a crop is drawn: any edge is not zero.
    bool hasCrop() const { return m_top != 0 || m_bottom != 0 || m_left != 0 || m_right != 0; }

    /// Where the current item's photo lies on a page; none without a photo to show.
    std::optional<kit::Rect> photoBox() const;
    // The edges clamped to the photo (as they are without one).
    float clampedTop() const;
    float clampedBottom() const;
    float clampedLeft() const;
    float clampedRight() const;
    /// The clamped crop in the overlay's coordinates.
    kit::Rect rect() const;
    /// The clamped crop as fractions of the photo; empty without a photo.
    kit::Rect cropRectInNeutralCoords() const;
    /// Sets the edges from fractions of the photo and shows them; nothing without a photo.
    void setCropRectInNeutralCoords(const kit::Rect& crop);

    /// The overlay, made on first request, transparent until the panel appears.
    const std::shared_ptr<vltCropOverlayLayer>& layer();
    /// The helpers of the fingers on the photo, by finger.
    const std::map<const kit::Touch*, std::shared_ptr<vlCropRozovHelper>>& helpers() const {
        return m_helpers;
    }
    /// Keeps the helper for its finger, unless three are kept already (then logs and drops it). A
    /// permanent helper replaces the permanent ones kept.
    void addHelper(const std::shared_ptr<vlCropRozovHelper>& helper);
    /// Lets go of the helper; one without a finger (or none) lets go of every helper, with a log line.
    void removeHelper(const std::shared_ptr<vlCropRozovHelper>& helper);
    void clearHelpers() { m_helpers.clear(); }
    /// Shows the clamped crop while the current item has one, else nothing.
    void updateLayer();

    /// No crop and no helpers: the next finger starts a new crop.
    void resetCrop();
    /// The "Reset" row's action.
    void resetCrop(const std::shared_ptr<kit::Object>& row);
    /// Takes the current item's crop, or none.
    void loadCrop();
    /// Stores the clamped crop in the current item, which remakes its renditions from it.
    void saveCrop();

    void rozovBegan(const std::shared_ptr<kit::Touch>& touch, const kit::TouchEvent& event) override;
    void rozovMoved(const std::shared_ptr<kit::Touch>& touch, const kit::TouchEvent& event) override;
    void rozovEnded(const std::shared_ptr<kit::Touch>& touch, const kit::TouchEvent& event) override;
    void rozovCancelled(const std::shared_ptr<kit::Touch>& touch, const kit::TouchEvent& event) override;

    /// Loads the crop and lays the item's scaled photo and the overlay over the photo view.
    void viewWillAppear(bool animated) override;
    /// Stores the crop; the item's preview shows again and the overlay fades.
    void viewWillDisappear(bool animated) override;
    /// Takes the overlay and the scaled photo off the photo view.
    void viewDidDisappear(bool animated) override;

private:
    vlCropController();

    void setupTableDatasource();
    float clampedAcross(float x) const;
    float clampedDown(float y) const;
    /// The clamped crop in page points, edges in order.
    kit::Rect clampedRect() const;
    void beginNewCrop(const std::shared_ptr<kit::Touch>& touch);
    void editCrop(const std::shared_ptr<kit::Touch>& touch);
    /// The edges a finger at point (page coordinates) grabs.
    int cornerAt(kit::Point point) const;
    /// Where the finger is on the visible page.
    kit::Point pagePoint(const kit::Touch& touch, const vlSplitImageView& photoView) const;
    std::shared_ptr<vlCropRozovHelper> helperFor(const kit::Touch* touch) const;
    void endTouch(const kit::Touch* touch);

    std::shared_ptr<kit::TableView> m_table;
    vltTableDataSource m_dataSource;
    std::map<const kit::Touch*, std::shared_ptr<vlCropRozovHelper>> m_helpers;
    std::weak_ptr<vlSplitImageView> m_photoView;
    std::shared_ptr<vltCropOverlayLayer> m_layer;
    float m_top = 0;
    float m_bottom = 0;
    float m_left = 0;
    float m_right = 0;
};
