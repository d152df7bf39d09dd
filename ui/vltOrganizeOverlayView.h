#pragma once

#include "kit/interface/TableView.h"
#include "ui/vlView.h"

#include <map>
#include <memory>
#include <vector>

class vlAlbumView;
class vltOrganizeHelper;

/// A transparent view over the whole screen, under the navigation bar, while photos are organized:
/// it catches every touch and gives each its own helper, which decides whether the touch scrolls the
/// table or the grid, selects a photo or drags the selection.
class vltOrganizeOverlayView : public vlView {
public:
    static const std::shared_ptr<vltOrganizeOverlayView>& overlay();

    vltOrganizeOverlayView();

    std::shared_ptr<kit::TableView> table() const { return m_table.lock(); }
    void setTable(const std::weak_ptr<kit::TableView>& table) { m_table = table; }
    std::shared_ptr<vlAlbumView> albumView() const { return m_albumView.lock(); }
    void setAlbumView(const std::weak_ptr<vlAlbumView>& view) { m_albumView = view; }

    /// Goes over both halves of the screen, just below the navigation bar.
    void addToNavigation();
    /// Ends every drag still going (its photos return to the grid) and leaves the screen.
    void removeFromNavigation();

    std::shared_ptr<vltOrganizeHelper> helperForTouch(const kit::Touch& touch) const;
    /// The helpers of touches still down; a helper leaves when its touch ends.
    std::vector<std::shared_ptr<vltOrganizeHelper>> helpers() const;

    void touchesBegan(const kit::TouchSet& touches, const kit::TouchEvent& event) override;
    void touchesMoved(const kit::TouchSet& touches, const kit::TouchEvent& event) override;
    void touchesEnded(const kit::TouchSet& touches, const kit::TouchEvent& event) override;
    void touchesCancelled(const kit::TouchSet& touches, const kit::TouchEvent& event) override;
    /// Delete and Backspace send the selected photos to the trash.
    bool canBecomeFirstResponder() const override { return true; }
    void keyDown(const std::string& name) override;
    void deleteBackward() override;

private:
    void removeHelper(const kit::Touch& touch);
    void cancelAllHelpers();

    std::weak_ptr<kit::TableView> m_table;
    std::weak_ptr<vlAlbumView> m_albumView;
    std::map<const kit::Touch*, std::shared_ptr<vltOrganizeHelper>> m_helpers;
};
