#pragma once

#include "kit/interface/TabBarDelegate.h"
#include "kit/interface/TabBarItem.h"
#include "kit/interface/View.h"

#include <memory>
#include <optional>
#include <vector>

namespace kit {

/// A row of tabs of equal width, one of them selected and drawn highlighted. A finger lifted on the
/// enabled tab it went down on selects that tab and tells the delegate.
class TabBar : public View {
public:
    static constexpr double height = 49;

    TabBar();
    explicit TabBar(const Rect& frame);
    ~TabBar() override;

    /// Left to right.
    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return m_items; }
    /// Takes the items from the bars they were in; the selection is kept if it is still among them.
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
    const std::shared_ptr<TabBarItem>& selectedItem() const { return m_selectedItem; }
    /// Selects one of the bar's items, or none with nullptr, without telling the delegate; an item
    /// that is not the bar's is ignored.
    void setSelectedItem(const std::shared_ptr<TabBarItem>& item);

    TabBarDelegate* delegate() const { return m_delegate; }
    /// Not retained.
    void setDelegate(TabBarDelegate* delegate) { m_delegate = delegate; }

    /// Off, the bar draws only its tabs, to sit on whatever lies beneath (in a navigation bar, say).
    bool drawsBackground() const { return m_drawsBackground; }
    void setDrawsBackground(bool draws);

protected:
    void draw(cairo_t* cairo, const Rect& rect) override;
    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;

private:
    /// The tab under point (bounds coordinates); none off the bar or on a bar without tabs.
    std::optional<std::size_t> indexAt(Point point) const;
    Rect tabRect(std::size_t index) const;
    void drawBackground(cairo_t* cairo) const;
    void drawTab(cairo_t* cairo, const TabBarItem& item, const Rect& tab) const;

    std::vector<std::shared_ptr<TabBarItem>> m_items;
    std::shared_ptr<TabBarItem> m_selectedItem;
    TabBarDelegate* m_delegate = nullptr;
    bool m_drawsBackground = true;
    /// The tab the finger went down on, while it is down.
    std::optional<std::size_t> m_pressed;
};

} // namespace kit
