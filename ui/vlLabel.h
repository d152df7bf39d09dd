#pragma once

#include "kit/interface/Label.h"

/// The label of section headers: every frame it is given is moved 20 points right and 2 up, so that
/// the table's full-width header rectangle puts the text in line with the rows' names.
class vlLabel : public kit::Label {
public:
    explicit vlLabel(const kit::Rect& frame);
    void setFrame(const kit::Rect& frame) override;
};
