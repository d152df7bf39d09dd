#pragma once

#include "kit/interface/ScrollView.h"
#include "ui/vlTransferViewControllerDelegate.h"

#include <memory>
#include <optional>
#include <vector>

class vltInspector;

/// The adjust column: a scrolling list of every filter's inspector, the neighbourhood filters first,
/// each in ascending position. Each inspector shows its header and, while expanded, its rows below
/// it; the list starts below the navigation bar (64 points down) and an inspector just opened is
/// scrolled into view.
class vlProcessView : public kit::ScrollView, public vlTransferViewControllerDelegate {
public:
    /// Where the first header starts.
    static constexpr double top = 64;

    /// An empty column.
    explicit vlProcessView(const kit::Rect& frame);
    /// A column holding the inspector of every filter, kept clear of the transfer panel.
    static std::shared_ptr<vlProcessView> processView(const kit::Rect& frame);

    const std::vector<std::shared_ptr<vltInspector>>& inspectors() const { return m_inspectors; }
    /// Appends the inspector (none is ignored) and lays the column out again, sorted by position.
    void addInspector(const std::shared_ptr<vltInspector>& inspector);

    /// Scrolled into view (content coordinates) by the next layout.
    void setRectToScrollTo(const kit::Rect& rect) { m_rectToScrollTo = rect; }
    std::optional<kit::Rect> rectToScrollTo() const { return m_rectToScrollTo; }

    /// The column's last rows stay scrollable above the transfer panel.
    void transferViewUpdated(vlTransferViewController& controller) override;

protected:
    /// Stacks the headers and the expanded inspectors' rows, and lets go of every other subview.
    void layoutSubviews() override;

private:
    void sortInspectorsIfNeeded();

    std::vector<std::shared_ptr<vltInspector>> m_inspectors;
    bool m_needsToSortInspectors = false;
    std::optional<kit::Rect> m_rectToScrollTo;
};
