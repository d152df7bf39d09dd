#pragma once

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"

// Scaling and synthetic images on top of the pixel buffer.

/// A random opaque colour: three draws of rand() give hue, 1 - (1 - u)^2 saturation and
/// 0.5 + 0.5u brightness.
kit::Color randomColor();
void getRandomHue(double& hue, double& saturation, double& brightness);

/// The largest rectangle of the aspect ratio (width / height) centred in rect.
kit::Rect scaledRectInRect(const kit::Rect& rect, double aspect);

double aspectRatio(const kit::Image& image);

/// The size that imageResizedMaintainingAspectToSize gives an image of imageSize fitted (without
/// fill or letterbox) into box: the scaled size rounded to whole pixels, or box itself for the same aspect.
kit::Size fittedSizeMaintainingAspect(kit::Size imageSize, kit::Size box);

/// The image drawn into a new buffer of exactly that size; a buffer image of that size is returned as is.
kit::ImagePtr imageResizedToSize(const kit::ImagePtr& image, kit::Size size);

/// The image scaled with its aspect ratio kept: fitted inside size (the result has the scaled size),
/// or, with fill, covering size and cropped to its centre, or, with letterbox, fitted and centred
/// on black bands; the last two results have exactly size.
kit::ImagePtr imageResizedMaintainingAspectToSize(const kit::ImagePtr& image, kit::Size size, bool fill,
                                                  bool letterbox);

kit::ImagePtr twoByTwoImageWithRandomColors();
/// A four-corner gradient of random colours, interpolated in hue, saturation and brightness.
kit::ImagePtr gradientImageWithSize(kit::Size size);
kit::ImagePtr imageWithColor(const kit::Color& color, kit::Size size);
