#pragma once

namespace kit {

class ActionSheet;

/// Told how an action sheet went away. Both calls come once the sheet has left the screen.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;

    /// A button was tapped; index counts as ActionSheet::buttonTitleAtIndex does.
    virtual void clickedButtonAtIndex(ActionSheet&, int index) {}
    /// The sheet went away without a button: the Escape key, or the view it was shown in left the window.
    virtual void actionSheetCancel(ActionSheet&) {}
};

} // namespace kit
