/*
 * Builds and lays out the adjust column, a scroll view that stacks each inspector's header and,
 * while the inspector is expanded, its view. processView fills a column with the HiLo filters'
 * inspectors and then the RGB filters' inspectors, registers it with the shared transfer
 * controller, and sets its bottom inset at once. addInspector only marks the list as unsorted and
 * asks for layout. layoutSubviews sorts at most once, stacks the views from the top down, removes
 * any subview it did not place, and then carries out a pending scroll request.
 */
#include "ui/vlProcessView.h"

#include "imaging/vltFilter.h"
#include "imaging/vltHiLoFilter.h"
#include "imaging/vltRGBFilter.h"
#include "ui/vlTransferViewController.h"
#include "ui/vltInspector.h"
#include "ui/vltInspectorHeader.h"
#include "ui/vltInspectorView.h"

#include <algorithm>
#include <set>

vlProcessView::vlProcessView(const kit::Rect& frame) : kit::ScrollView(frame) {
    // A provisional size; every layoutSubviews replaces it with the fixed width and the stacked
    // height.
    setContentSize({100, 2000});
    setClipsToBounds(true);
    setBackgroundColor({0, 0, 0, 0});
    setIndicatorStyle(kit::IndicatorStyle::white);
    // The bottom indicator inset is left at zero here; transferViewUpdated sets it from the
    // panel's height.
    setScrollIndicatorInsets({top, 0, 0, 0});
}

std::shared_ptr<vlProcessView> vlProcessView::processView(const kit::Rect& frame) {
    auto column = std::make_shared<vlProcessView>(frame);
    for (const auto& filter : vltFilter::HiLoFilters())
        column->addInspector(vltInspector::inspectorForFilter(*filter));
    for (const auto& filter : vltFilter::RGBFilters())
        column->addInspector(vltInspector::inspectorForFilter(*filter));
    auto& transfers = vlTransferViewController::controller();
    // Registering the column makes later changes in the panel's size reach it; the call after it
    // applies the present height without waiting for a change.
    transfers.addDelegate(column);
    column->transferViewUpdated(transfers);
    return column;
}

void vlProcessView::transferViewUpdated(vlTransferViewController& controller) {
    // A closed panel covers nothing.
    double covered = std::max(0.0, controller.view()->frame().size.height - 1);
    // Example: a 101-point panel gives a 100-point bottom inset to both the indicators and the
    // content, so the last rows can scroll above the panel.
    setScrollIndicatorInsets({.top = top, .bottom = covered});
    setContentInset({.top = 0, .bottom = covered});
}

void vlProcessView::addInspector(const std::shared_ptr<vltInspector>& inspector) {
    if (!inspector)
        return;
    m_inspectors.push_back(inspector);
    // Sorting waits for the next layout, so a run of additions is sorted once.
    m_needsToSortInspectors = true;
    setNeedsLayout();
}

void vlProcessView::sortInspectorsIfNeeded() {
    if (!m_needsToSortInspectors)
        return;
    // A stable sort: inspectors that compare equal keep the order they were added in.
    std::stable_sort(m_inspectors.begin(), m_inspectors.end(),
                     [](const auto& a, const auto& b) { return a->compare(*b) < 0; });
    m_needsToSortInspectors = false;
}

void vlProcessView::layoutSubviews() {
    sortInspectorsIfNeeded();
    double y = top;
    // Records the views stacked in this pass; any other subview, such as the rows of an inspector
    // that has just collapsed, is removed below.
    std::set<const kit::View*> placed;
    auto place = [&](const std::shared_ptr<kit::View>& view) {
        view->setFrame(kit::Rect(1, y, vltInspectorView::width, view->frame().size.height));
        view->setClipsToBounds(true);
        if (view->superview() != this)
            addSubview(view);
        placed.insert(view.get());
        y += view->frame().size.height;
    };
    for (const auto& inspector : m_inspectors) {
        place(inspector->header());
        if (inspector->isExpanded() != 0 && inspector->view())
            place(inspector->view());
    }
    auto subviews = this->subviews();
    for (const auto& view : subviews) {
        if (!placed.count(view.get()))
            view->removeFromSuperview();
    }
    // The content ends at the bottom of the last view placed, e.g. two 30-point headers with
    // nothing expanded give 64 + 60 = 124.
    setContentSize({vltInspectorView::width, y});
    // Runs after the frames and the content size are final, so the rect is measured against the
    // new layout; the request is used only once.
    if (m_rectToScrollTo) {
        scrollRectToVisible(*m_rectToScrollTo, true);
        m_rectToScrollTo.reset();
    }
}
