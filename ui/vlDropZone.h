#pragma once

#include "ui/vlSquareButton.h"

/// The dashed "DROP" mark at the right of a drop row in the organize panel: photos dragged onto the
/// row go to its album.
class vlDropZone : public vlSquareButton {
public:
    /// A new drop zone of 32 x 24 points at half opacity.
    static std::shared_ptr<vlDropZone> button();

    std::string name() const override { return "DROP"; }

protected:
    /// A white dashed border whose dashes fit the perimeter a whole number of times.
    void drawBackgroundInRect(cairo_t* cairo, const kit::Rect& rect) override;
};
