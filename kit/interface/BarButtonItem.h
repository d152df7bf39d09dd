#pragma once

#include "kit/foundation/ClosureTarget.h"
#include "kit/foundation/Object.h"
#include "kit/graphics/Picture.h"
#include "kit/interface/Button.h"

#include <memory>
#include <string>

namespace kit {

/// A button for a navigation bar: a title or an image on a drawn border, or a view of the caller's
/// own. A tap sends the action with the item as its argument. Create items with std::make_shared.
class BarButtonItem : public Object {
public:
    /// The common buttons, each with its usual title and style.
    enum class SystemItem { done, cancel, save, edit };
    /// plain has no border; bordered a dark rounded one; done a blue one for the confirming action;
    /// back points left, as the bar's own back button does.
    enum class Style { plain, bordered, done, back };

    /// The height of titled and image buttons; a custom view keeps its own size.
    static constexpr double buttonHeight = 30;

    static std::shared_ptr<BarButtonItem> withSystemItem(SystemItem item, const std::weak_ptr<Object>& target,
                                                         const std::string& selector);
    static std::shared_ptr<BarButtonItem> withTitle(const std::string& title, Style style,
                                                    const std::weak_ptr<Object>& target,
                                                    const std::string& selector);
    static std::shared_ptr<BarButtonItem> withImage(PicturePtr image, Style style,
                                                    const std::weak_ptr<Object>& target,
                                                    const std::string& selector);
    /// An item that shows view as it is, at its size; it sends no action of its own.
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title);
    const PicturePtr& image() const { return m_image; }
    void setImage(PicturePtr image);
    Style style() const { return m_style; }
    void setStyle(Style style);
    const std::shared_ptr<View>& customView() const { return m_customView; }
    /// Takes effect when a bar next shows the item.
    void setCustomView(std::shared_ptr<View> view);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    /// Sends selector to target (not retained), with this item as the argument, on each tap.
    void setAction(const std::weak_ptr<Object>& target, const std::string& selector);
    const TargetAction& action() const { return m_action; }

    /// What the bar shows: the custom view, or else the item's button, made on first use and kept.
    std::shared_ptr<View> view();
    /// The size the bar gives the view: the custom view's own, or the button's fitted width (at least
    /// a little wider than high) by buttonHeight.
    Size preferredSize();

private:
    void tapped();
    /// Updates the button and has the bar holding it place it again.
    void resized();
    void configureButton();

    std::string m_title;
    PicturePtr m_image;
    Style m_style = Style::bordered;
    std::shared_ptr<View> m_customView;
    bool m_enabled = true;
    TargetAction m_action;
    std::shared_ptr<Button> m_button;
    std::shared_ptr<ClosureTarget> m_buttonAction = ClosureTarget::make("tapped", [this] { tapped(); });
};

} // namespace kit
