#pragma once

#include "kit/interface/View.h"

#include <string>

namespace kit {

class TableView;

/// One row of a table. The table places it over the row, full width, and takes it back for reuse once
/// the row leaves the screen; subclasses draw the row. Touches the cell and its subviews leave
/// unhandled climb to the table, which selects the row.
class TableViewCell : public View {
public:
    explicit TableViewCell(std::string reuseIdentifier);

    /// The pool the table keeps the cell in for reuse.
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }

    /// The state changes at once, animated or not.
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected, bool animated = false);
    /// Shown while a finger rests on the row.
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted, bool animated = false);

    /// Called when the table takes the cell back for reuse, with both states already cleared; does
    /// nothing unless overridden.
    virtual void prepareForReuse() {}

    /// The superview, or the table that showed the cell last: a finger that went down on the cell keeps
    /// reaching the table after its row scrolled away.
    Responder* nextResponder() const override;

protected:
    /// Called after the selected or highlighted state changed; redraws (setNeedsDisplay) unless overridden.
    virtual void stateChanged();

private:
    friend class TableView;

    void changeState(bool& member, bool value);

    std::string m_reuseIdentifier;
    bool m_selected = false;
    bool m_highlighted = false;
    std::weak_ptr<View> m_table;
};

} // namespace kit
