#pragma once

#include "kit/graphics/Color.h"
#include "kit/interface/BarButtonItem.h"
#include "kit/interface/Label.h"
#include "kit/interface/NavigationBarDelegate.h"
#include "kit/interface/NavigationItem.h"
#include "kit/interface/View.h"

#include <memory>
#include <optional>
#include <vector>

namespace kit {

class ClosureTarget;

/// The bar across the top of a screen, showing a stack of navigation items: the top item's title
/// centred (truncated between the side buttons), its left item or else a back button titled after
/// the item below, and its right item. The buttons are the bar's direct subviews.
class NavigationBar : public View {
public:
    static constexpr double height = 44;

    /// standard is a dark slate gloss; black a black one; blackTranslucent lets what lies beneath
    /// show through.
    enum class Style { standard, black, blackTranslucent };

    NavigationBar();
    explicit NavigationBar(const Rect& frame);
    ~NavigationBar() override;

    Style style() const { return m_style; }
    void setStyle(Style style);
    /// Replaces the style's colour when set.
    const std::optional<Color>& tintColor() const { return m_tintColor; }
    void setTintColor(std::optional<Color> color);

    NavigationBarDelegate* delegate() const { return m_delegate; }
    /// Not retained.
    void setDelegate(NavigationBarDelegate* delegate) { m_delegate = delegate; }

    /// Bottom first.
    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return m_items; }
    std::shared_ptr<NavigationItem> topItem() const;
    /// The item below the top one, whose back title the back button shows; none with fewer than two.
    std::shared_ptr<NavigationItem> backItem() const;

    /// Shows item on top, sliding the old content out to the left when animated. An item that is
    /// already in a bar is refused with a log line.
    void pushItem(std::shared_ptr<NavigationItem> item, bool animated);
    /// Asks the delegate, then takes the top item off, sliding back when animated, and tells the
    /// delegate. Answers the popped item; none when the bar is empty or the delegate said no.
    std::shared_ptr<NavigationItem> popItem(bool animated);

    /// The full width it is given, 44 high.
    Size sizeThatFits(Size size) const override;

protected:
    void draw(cairo_t* cairo, const Rect& rect) override;
    void layoutSubviews() override;

private:
    friend class NavigationItem;

    /// Puts the top item's title and buttons in the bar.
    void showTopItem();
    void slide(bool forwards);
    Color barColor() const;
    /// Places view at the left or right end, centred down.
    void placeSide(View& view, Size size, bool atLeft) const;

    Style m_style = Style::standard;
    std::optional<Color> m_tintColor;
    NavigationBarDelegate* m_delegate = nullptr;
    std::vector<std::shared_ptr<NavigationItem>> m_items;
    std::shared_ptr<Label> m_titleLabel = std::make_shared<Label>();
    std::shared_ptr<BarButtonItem> m_backButton = std::make_shared<BarButtonItem>();
    std::shared_ptr<ClosureTarget> m_backAction;
    /// The side items and the title (or title view) now in the bar.
    std::shared_ptr<BarButtonItem> m_left;
    std::shared_ptr<BarButtonItem> m_right;
    std::shared_ptr<View> m_centre;
};

} // namespace kit
