#pragma once

#include "kit/graphics/Geometry.h"
#include "kit/graphics/Picture.h"

typedef struct _cairo cairo_t;

namespace kit {

/// A picture that stretches to any size without stretching its edges. Across, the picture is cut into
/// the left cap, a one-point column and the rest (the right cap); the caps keep their width and the
/// column is stretched over what remains. Down, the top cap works the same way. A cap of 0 stretches
/// the whole picture that way.
struct StretchablePicture {
    PicturePtr picture;
    double leftCapWidth = 0;
    double topCapHeight = 0;

    /// Draws the picture over rect, in points; nothing without a picture.
    void draw(cairo_t* cairo, const Rect& rect) const;
};

} // namespace kit
