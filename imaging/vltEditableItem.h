#pragma once

#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"

#include <memory>
#include <string>

class vlPreset;

/// What filters, presets and pipelines need of a photo. The library's item implements it; keeping it
/// here lets the imaging code be built and tested without the library.
class vltEditableItem {
public:
    virtual ~vltEditableItem() = default;

    /// This photo's preset for the named filter, made from the filter's prototype on first request;
    /// nullptr (logged) when no filter has that name.
    virtual std::shared_ptr<vlPreset> presetForFilter(const std::string& filterName) = 0;

    /// A preset value changed: stored renditions are stale and a render starts.
    virtual void update() = 0;

    /// The crop (or the whole photo) fitted into 240 x 256: the source of the edit screen's renders.
    virtual kit::ImagePtr croppedImage() = 0;
    /// The crop (or the whole photo) fitted into the box: the source of renders at other sizes.
    virtual kit::ImagePtr imageCroppedToSize(kit::Size box) = 0;

    /// Pixels per point of the edit screen's renders: the screen's scale, so that they show sharp.
    virtual double displayScale() const { return 1; }
    /// croppedImage at displayScale pixels per point: the source of the edit screen's renders.
    virtual kit::ImagePtr displayCroppedImage() { return croppedImage(); }
};
