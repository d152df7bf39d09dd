#pragma once

#include "kit/interface/Control.h"
#include "kit/interface/IndexPath.h"

#include <memory>
#include <string>

class vltTableDataSource;
class vltTableViewCell;

/// The small grey button of button rows: a tap runs its row's action through the row's data source.
class vlSquareButton : public kit::Control {
public:
    static constexpr double height = 24;

    /// A new button of 32 x 24 points.
    static std::shared_ptr<vlSquareButton> button();

    vlSquareButton();

    /// The label, drawn centred in bold 12.
    virtual std::string name() const { return m_name; }
    void setName(const std::string& name);
    vltTableViewCell* cell() const { return m_cell; }
    void setCell(vltTableViewCell* cell) { m_cell = cell; }
    vltTableDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(vltTableDataSource* dataSource) { m_dataSource = dataSource; }
    const kit::IndexPath& indexPath() const { return m_indexPath; }
    void setIndexPath(const kit::IndexPath& indexPath) { m_indexPath = indexPath; }
    double minimumWidth() const { return m_minimumWidth; }
    /// Also sizes the button to fit.
    void setMinimumWidth(double width);

    /// The name's width in bold 12 plus 16, at least 44 and the minimum width, rounded up; 24 high.
    kit::Size sizeThatFits(kit::Size size) const override;
    /// The cell, so that what the button does not handle reaches its row.
    kit::Responder* nextResponder() const override;

protected:
    void draw(cairo_t* cairo, const kit::Rect& rect) override;
    /// The grey button face, darker while pressed.
    virtual void drawBackgroundInRect(cairo_t* cairo, const kit::Rect& rect);
    void stateChanged() override { setNeedsDisplay(); }
    void touchesEnded(const kit::TouchSet& touches, const kit::TouchEvent& event) override;

private:
    std::string m_name;
    vltTableViewCell* m_cell = nullptr;
    vltTableDataSource* m_dataSource = nullptr;
    kit::IndexPath m_indexPath;
    double m_minimumWidth = 0;
};
