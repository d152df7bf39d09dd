/*
 * Builds an inspector view's rows by the dynamic type of each preset value and lengthens the
 * view's frame on request.
 */
#include "ui/vltInspectorView.h"

#include "imaging/vlPresetCurvesValue.h"
#include "imaging/vlPresetNumberValue.h"
#include "ui/vltCurvesView.h"
#include "ui/vltNumberRow.h"

vltInspectorView::vltInspectorView() : kit::View(kit::Rect(0, 0, width, initialHeight)) {}

void vltInspectorView::addRowForValue(const vlPresetValue& value) {
    // Only slider rows are kept here. The curves editor adds itself to the view, and a value of
    // any other type adds no row.
    if (auto* number = dynamic_cast<const vlPresetNumberValue*>(&value))
        m_numberRows.push_back(vltNumberRow::addToInspectorView(*number, *this));
    else if (dynamic_cast<const vlPresetCurvesValue*>(&value))
        vltCurvesView::addToInspectorView(*this);
}

double vltInspectorView::growBy(double height) {
    kit::Rect grown = frame();
    grown.size.height += height;
    setFrame(grown);
    // The height grows from the current frame, not from the initial height. For example, 22 grown
    // by 40 gives 62.
    return grown.size.height;
}
