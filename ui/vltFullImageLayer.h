#pragma once

#include "ui/vltItemLayer.h"

/// Shows an item's larger rendition (its scaled image, behind the crop overlay) in the shape that the
/// image's aspect takes in a 1024-point square; whoever shows it sets its frame.
class vltFullImageLayer : public vltItemLayer {
public:
    void setImage(const kit::ImagePtr& image) override;
};
