/*
 * Builds one inspector per filter, caches it, and keeps its header, its rows and the enclosing
 * column in step when the name or expansion changes. The header is made lazily by header(), so
 * setName and setIsExpanded create it on first use. setHeader hands the header a back pointer
 * through shared_from_this, so an inspector must already be owned by a shared_ptr before its
 * header is first requested. inspectorForFilter satisfies this by using make_shared before it sets
 * the name.
 */
#include "ui/vltInspector.h"

#include "imaging/vlPreset.h"
#include "imaging/vlPresetValue.h"
#include "imaging/vltFilter.h"
#include "ui/vlProcessView.h"
#include "ui/vltInspectorHeader.h"
#include "ui/vltInspectorView.h"

#include <map>

std::shared_ptr<vltInspector> vltInspector::inspectorForFilter(vltFilter& filter) {
    // Filters live as long as the process, and so do their inspectors.
    static auto& inspectors = *new std::map<const vltFilter*, std::shared_ptr<vltInspector>>;
    // Keyed by the filter's address; operator[] inserts an empty pointer on the first lookup,
    // which the check below then fills.
    auto& inspector = inspectors[&filter];
    if (inspector)
        return inspector;
    inspector = std::make_shared<vltInspector>();
    // This reaches header() and so shared_from_this, which is valid only because make_shared has
    // just created the owner.
    inspector->setName(filter.name());
    inspector->setPosition(filter.position());
    auto view = std::make_shared<vltInspectorView>();
    for (const auto& value : filter.defaultPreset()->values())
        view->addRowForValue(*value);
    inspector->setView(view);
    return inspector;
}

const std::shared_ptr<vltInspectorHeader>& vltInspector::header() {
    if (!m_header)
        setHeader(std::make_shared<vltInspectorHeader>());
    return m_header;
}

void vltInspector::setHeader(std::shared_ptr<vltInspectorHeader> header) {
    m_header = std::move(header);
    if (m_header)
        m_header->setInspector(shared_from_this());
}

void vltInspector::setView(std::shared_ptr<vltInspectorView> view) {
    m_view = std::move(view);
    if (!m_view)
        return;
    kit::Rect frame = m_view->frame();
    // The view keeps its y and height but always starts at x 1 and takes the fixed width.
    m_view->setFrame(kit::Rect(1, frame.minY(), vltInspectorView::width, frame.size.height));
}

void vltInspector::setName(const std::string& name) {
    m_name = name;
    header()->setNeedsDisplay();
    header()->adjustUndoLayer();
}

void vltInspector::setIsExpanded(float isExpanded) {
    m_isExpanded = isExpanded;
    header()->showExpansion();
    // Only a header that sits directly in a process view has a column to scroll and lay out;
    // otherwise only the triangle changes.
    auto* column = dynamic_cast<vlProcessView*>(header()->superview());
    if (!column)
        return;
    if (isExpanded != 0 && m_view) {
        // The scroll target covers the header plus the rows. For example, a 44-point header over a
        // 22-point view gives a 66-point rect.
        kit::Rect opened = header()->frame();
        opened.size.height += m_view->frame().size.height;
        column->setRectToScrollTo(opened);
    }
    // Layout is requested on collapse too, so the rows' space is given back.
    column->setNeedsLayout();
}

int vltInspector::compare(const vltInspector& other) const {
    // Equal positions give 0, as does any comparison involving NaN.
    return m_position < other.m_position ? -1 : m_position > other.m_position ? 1 : 0;
}
