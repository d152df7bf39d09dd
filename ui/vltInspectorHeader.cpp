/*
 * Draws an inspector's header bar and turns finger events on it into either an expand/collapse
 * toggle or an undo/redo on the current item's preset. Every touch is also passed to the
 * superclass so the enclosing scroll view can drag. adjustUndoLayer works out the undo control's
 * visibility and mirroring from the preset. It runs on item-change and default-status
 * notifications and whenever the inspector is renamed. The inspector is held weakly and every use
 * checks it, so a header without one draws only its lines and ignores taps.
 */
#include "ui/vltInspectorHeader.h"

#include "imaging/vlPreset.h"
#include "kit/compositing/Layer.h"
#include "kit/graphics/Text.h"
#include "kit/interface/ScrollView.h"
#include "kit/interface/Touch.h"
#include "ui/vlInterfaceImages.h"
#include "ui/vlItemController.h"
#include "ui/vlTriangleLayer.h"
#include "ui/vltInspector.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace {

const kit::Color restingColor{0, 0, 0, 0.25};
const kit::Color touchedColor = kit::Color::fromHSB(0.6, 1, 1);
constexpr double undoOpacity = 0.75;

// The preset is found by the inspector's name on the controller's current item; with no item there
// is none, and the undo control stays hidden.
std::shared_ptr<vlPreset> currentPreset(const vltInspector& inspector) {
    auto item = vlItemController::controller().item();
    return item ? item->presetForFilter(inspector.name()) : nullptr;
}

void drawName(cairo_t* cairo, const std::string& name) {
    kit::TextStyle style;
    style.font = kit::Font::boldSystem(15);
    style.lineBreakMode = kit::LineBreakMode::truncateTail;
    style.maximumLines = 1;
    // An engraved look: a dark copy a point above the text.
    style.color = {0, 0, 0, 0.5};
    // The dark copy sits at y 11 and the light one at y 12, both in the same 200-point box,
    // truncated to one line.
    kit::drawText(cairo, name, kit::Rect(40, 11, 200, 15), style);
    style.color = {1, 1, 1, 0.75};
    kit::drawText(cairo, name, kit::Rect(40, 12, 200, 15), style);
}

} // namespace

// The frame is 239 wide at x 1, matching the inspector view, and height is 44.
vltInspectorHeader::vltInspectorHeader()
    : kit::View(kit::Rect(1, 0, 239, height)), m_disclosureTriangle(std::make_shared<vlTriangleLayer>()),
      m_undoLayer(std::make_shared<kit::Layer>()) {
    m_disclosureTriangle->setFrame(kit::Rect(14, 16, 12, 12));
    layer()->addSublayer(m_disclosureTriangle);
    setClipsToBounds(true);
    m_undoLayer->setContents(vlImageNamed("undo.png"));
    m_undoLayer->setFrame(kit::Rect(205, 13, 30, 17));
    // The control stays hidden until adjustUndoLayer has looked at a preset.
    m_undoLayer->setOpacity(0);
    layer()->addSublayer(m_undoLayer);
    setBackgroundColor(restingColor);
    // Either notification makes the header re-evaluate the undo control for whatever item and
    // preset are current then.
    m_itemObserver =
        kit::ScopedObserver("itemChanged", [this](const kit::Notification&) { adjustUndoLayer(); });
    m_defaultStatusObserver = kit::ScopedObserver("presetChangedDefaultStatus",
                                                  [this](const kit::Notification&) { adjustUndoLayer(); });
    setNeedsDisplay();
}

void vltInspectorHeader::showExpansion() {
    auto owner = inspector();
    // With no inspector, the triangle points right; a quarter turn points it down.
    bool expanded = owner && owner->isExpanded() != 0;
    m_disclosureTriangle->setTransform(expanded ? kit::AffineTransform::rotation(M_PI / 2)
                                                : kit::AffineTransform());
}

void vltInspectorHeader::adjustUndoLayer() {
    auto owner = inspector();
    auto preset = owner ? currentPreset(*owner) : nullptr;
    bool canRedo = preset && preset->canRedo();
    // There are three cases: a default preset with nothing held hides the control, a changed
    // preset shows it plain, and a reset preset holding values shows it mirrored.
    bool shown = preset && (canRedo || !preset->isDefault());
    // Mirrored, the arrow points the other way: the tap brings the held values back.
    m_undoLayer->setTransform(canRedo ? kit::AffineTransform::scaling(-1, 1) : kit::AffineTransform());
    m_undoLayer->setOpacity(shown ? undoOpacity : 0);
}

void vltInspectorHeader::undoAction() {
    auto owner = inspector();
    if (auto preset = owner ? currentPreset(*owner) : nullptr)
        preset->setCanRedo(!preset->canRedo());
}

// Fingers. They go on to the column too, so that a drag that starts on a header scrolls it.

void vltInspectorHeader::touchesBegan(const kit::TouchSet& touches, const kit::TouchEvent& event) {
    setHighlighted(true);
    kit::View::touchesBegan(touches, event);
}

void vltInspectorHeader::touchesMoved(const kit::TouchSet& touches, const kit::TouchEvent& event) {
    // The superclass handles the move first, so a scroll view that starts dragging on this move
    // already counts below.
    kit::View::touchesMoved(touches, event);
    if (columnIsDragging())
        setHighlighted(false);
}

void vltInspectorHeader::touchesEnded(const kit::TouchSet& touches, const kit::TouchEvent& event) {
    setHighlighted(false);
    // Highlighting is cleared first and the drag state is read before the end is passed on; a
    // finger that scrolled the column never taps.
    bool scrolled = columnIsDragging();
    kit::View::touchesEnded(touches, event);
    if (!scrolled)
        tapped(touches);
}

void vltInspectorHeader::touchesCancelled(const kit::TouchSet& touches, const kit::TouchEvent& event) {
    setHighlighted(false);
    kit::View::touchesCancelled(touches, event);
}

void vltInspectorHeader::tapped(const kit::TouchSet& touches) {
    // The first touch with a tap count below 2 is used, so the second tap of a double tap finds
    // nothing and does not toggle back.
    auto tap =
        std::find_if(touches.begin(), touches.end(), [](const auto& touch) { return touch->tapCount() < 2; });
    auto owner = inspector();
    if (tap == touches.end() || !owner)
        return;
    // The right end counts as the undo control only while it shows; when it is hidden, a tap there
    // opens or closes like anywhere else.
    if ((*tap)->locationInView(this).x > undoControlLeft && m_undoLayer->opacity() > 0)
        undoAction();
    else
        owner->setIsExpanded(owner->isExpanded() == 0 ? 1 : 0);
}

void vltInspectorHeader::setHighlighted(bool highlighted) {
    setBackgroundColor(highlighted ? touchedColor : restingColor);
}

bool vltInspectorHeader::columnIsDragging() const {
    // Walks up to the nearest scroll view ancestor, not only the direct superview; with none, the
    // header never counts as dragging.
    for (const kit::View* view = superview(); view; view = view->superview()) {
        if (auto* column = dynamic_cast<const kit::ScrollView*>(view))
            return column->isDragging();
    }
    return false;
}

// Drawing

void vltInspectorHeader::draw(cairo_t* cairo, const kit::Rect&) {
    // Half-point y values put 1-point lines on whole pixels at the top and bottom of the 44-point
    // bar. They run to 300, past the 239 width, where clipping cuts them, and one stroke draws
    // both.
    for (double y : {43.5, 0.5}) {
        cairo_move_to(cairo, 0, y);
        cairo_line_to(cairo, 300, y);
    }
    cairo_set_source_rgba(cairo, 1, 1, 1, 0.2);
    cairo_set_line_width(cairo, 1);
    cairo_stroke(cairo);
    if (auto owner = inspector())
        drawName(cairo, owner->name());
}
