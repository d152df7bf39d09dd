#pragma once

#include "kit/graphics/Picture.h"
#include "ui/vltTableViewCell.h"

#include <memory>

/// A row of the send screen: the target's picture in a dark box, rounded at the top of the first row
/// and the bottom of the last, blue while chosen.
class vltSendCell : public vltTableViewCell {
public:
    static constexpr const char* cellIdentifier = "send cell";
    /// The height the row's picture is drawn at, whatever the row's height.
    static constexpr double imageHeight = 45;

    vltSendCell();

    /// Drawn over the whole row; without one the cell draws as an ordinary row.
    const kit::PicturePtr& fullImage() const { return m_fullImage; }
    void setFullImage(kit::PicturePtr image);
    /// How strongly the light sheen over the picture's upper half shows.
    double glossOpacity() const { return m_glossOpacity; }
    void setGlossOpacity(double opacity);

protected:
    void draw(cairo_t* cairo, const kit::Rect& rect) override;

private:
    /// The cell less the side insets.
    kit::Rect box() const;
    void addShape(cairo_t* cairo) const;
    void drawGloss(cairo_t* cairo) const;

    kit::PicturePtr m_fullImage;
    double m_glossOpacity = 0.3;
};
