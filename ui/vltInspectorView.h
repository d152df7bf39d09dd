#pragma once

#include "kit/interface/View.h"

#include <memory>
#include <vector>

class vlPresetValue;
class vltNumberRow;

/// The rows of an inspector, shown below its header while it is expanded. It starts 22 points tall
/// and each row makes it taller.
class vltInspectorView : public kit::View {
public:
    static constexpr double width = 239;
    static constexpr double initialHeight = 22;

    vltInspectorView();

    /// Adds the row that edits the value: a slider for a number, the curves editor for a curve.
    void addRowForValue(const vlPresetValue& value);
    /// Makes the view taller by height points; answers the new height.
    double growBy(double height);

private:
    /// The slider rows, which hear their sliders and the notifications for as long as the view lives.
    std::vector<std::shared_ptr<vltNumberRow>> m_numberRows;
};
