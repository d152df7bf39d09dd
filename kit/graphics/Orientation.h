#pragma once

#include "kit/graphics/Image.h"

namespace kit {

/// Whether showing a picture stored with this EXIF orientation upright swaps its width and height.
bool orientationSwapsAxes(int orientation);

/// The upright form of a picture stored with an EXIF orientation (1 to 8); orientation 1 and unknown
/// values return the picture itself.
ImagePtr uprightImage(ImagePtr stored, int orientation);

} // namespace kit
