#pragma once

#include "kit/foundation/NotificationCenter.h"
#include "kit/interface/View.h"

#include <memory>

class vltInspector;
class vlTriangleLayer;

/// The always-shown bar of an inspector: its name, a disclosure triangle that points down while the
/// inspector is expanded, and at the right end an undo control shown while the current item's preset
/// for the inspector differs from its defaults or is reset. A tap on the undo control resets the
/// preset or restores it (the control is mirrored while it would restore); a tap anywhere else opens
/// or closes the inspector. Of a double tap only the first tap counts, and a finger that scrolls the
/// column taps nothing.
class vltInspectorHeader : public kit::View {
public:
    static constexpr double height = 44;
    /// Taps right of this x are on the undo control, while it shows.
    static constexpr double undoControlLeft = 195;

    vltInspectorHeader();

    std::shared_ptr<vltInspector> inspector() const { return m_inspector.lock(); }
    void setInspector(const std::shared_ptr<vltInspector>& inspector) { m_inspector = inspector; }

    const std::shared_ptr<vlTriangleLayer>& disclosureTriangle() const { return m_disclosureTriangle; }
    const std::shared_ptr<kit::Layer>& undoLayer() const { return m_undoLayer; }

    /// Turns the triangle down while the inspector is expanded, right otherwise.
    void showExpansion();
    /// Shows, hides or mirrors the undo control for the current item's preset.
    void adjustUndoLayer();
    /// Resets the current item's preset, or restores what the reset held.
    void undoAction();

    void touchesBegan(const kit::TouchSet& touches, const kit::TouchEvent& event) override;
    void touchesMoved(const kit::TouchSet& touches, const kit::TouchEvent& event) override;
    void touchesEnded(const kit::TouchSet& touches, const kit::TouchEvent& event) override;
    void touchesCancelled(const kit::TouchSet& touches, const kit::TouchEvent& event) override;

protected:
    void draw(cairo_t* cairo, const kit::Rect& rect) override;

private:
    void setHighlighted(bool highlighted);
    /// Whether the column has taken the finger to scroll.
    bool columnIsDragging() const;
    void tapped(const kit::TouchSet& touches);

    std::weak_ptr<vltInspector> m_inspector;
    std::shared_ptr<vlTriangleLayer> m_disclosureTriangle;
    std::shared_ptr<kit::Layer> m_undoLayer;
    kit::ScopedObserver m_itemObserver;
    kit::ScopedObserver m_defaultStatusObserver;
};
