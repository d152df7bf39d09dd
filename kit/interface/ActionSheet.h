#pragma once

#include "kit/foundation/RunLoop.h"
#include "kit/graphics/Geometry.h"
#include "kit/interface/ActionSheetDelegate.h"
#include "kit/interface/Label.h"
#include "kit/interface/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class Button;
class ClosureTarget;

/// A panel of choices that slides up from the bottom of a view over a dimmed screen: a wrapped title
/// above full-width buttons, the destructive one first (red), then the others, the cancel one last
/// (dark). A tap on a button slides the sheet away and then tells the delegate; taps beside the sheet
/// do nothing. While shown the sheet keeps itself alive, so the caller need not hold it. Create sheets
/// with std::make_shared; main thread only.
class ActionSheet : public View {
public:
    static constexpr double buttonHeight = 44;
    /// How long the sheet takes to slide in or out.
    static constexpr double slideDuration = 0.3;

    /// Empty titles leave out the cancel or the destructive button.
    ActionSheet(std::string title, ActionSheetDelegate* delegate, std::string cancelButtonTitle,
                std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles);
    ~ActionSheet() override;

    const std::string& title() const { return m_title; }
    ActionSheetDelegate* delegate() const { return m_delegate; }
    /// Not retained.
    void setDelegate(ActionSheetDelegate* delegate) { m_delegate = delegate; }

    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    /// Counting from the top: destructive, others, cancel. Empty for an index out of range.
    std::string buttonTitleAtIndex(int index) const;
    /// -1 when the sheet has no such button.
    int cancelButtonIndex() const { return m_cancelButtonIndex; }
    int destructiveButtonIndex() const { return m_destructiveButtonIndex; }

    /// Dims the screen that view is on (the window, or the landscape view holding view) and slides the
    /// sheet, as wide as view, up to view's bottom edge. A sheet already shown stays where it is.
    void showInView(View& view);
    /// From showInView until the sheet has left the screen.
    bool isVisible() const { return m_overlay != nullptr; }
    /// Takes the sheet away, sliding when animated, without telling the delegate: the caller chose.
    void dismissWithClickedButtonIndex(int index, bool animated);

    /// As tall as the title and the buttons need at size's width.
    Size sizeThatFits(Size size) const override;

protected:
    void draw(cairo_t* cairo, const Rect& rect) override;
    void layoutSubviews() override;

private:
    struct Placement {
        Rect title;
        std::vector<Rect> buttons;
        double height = 0;
    };

    Placement placement(double width) const;
    void buttonTapped(int index);
    /// Escape: slides away and tells the delegate it was cancelled.
    void cancel();
    /// Slides away (or vanishes at once), then calls then.
    void dismiss(bool animated, std::function<void(ActionSheet&)> then);
    /// Takes the sheet and its overlay off the screen and lets go of itself.
    void remove();
    /// Cancels at once when the view shown in, or the overlay, is no longer in the window.
    void checkStillShown();

    std::string m_title;
    ActionSheetDelegate* m_delegate = nullptr;
    std::vector<std::string> m_buttonTitles;
    int m_cancelButtonIndex = -1;
    int m_destructiveButtonIndex = -1;
    std::shared_ptr<Label> m_titleLabel = std::make_shared<Label>();
    std::vector<std::shared_ptr<Button>> m_buttons;
    std::vector<std::shared_ptr<ClosureTarget>> m_buttonActions;
    /// The dimmed cover the sheet lies on while shown.
    std::shared_ptr<View> m_overlay;
    std::weak_ptr<View> m_shownIn;
    TimerHandle m_watch;
    bool m_dismissing = false;
};

} // namespace kit
