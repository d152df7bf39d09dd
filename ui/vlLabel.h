#pragma once

#include "kit/interface/Label.h"

#include <memory>
#include <string>

/// The label of section headers: every frame it is given is moved 20 points right and 2 up, so that
/// the table's full-width header rectangle puts the text in line with the rows' names; it keeps to
/// the frame's right edge, and a long name is set smaller to fit.
class vlLabel : public kit::Label {
public:
    /// A section header: 120 x 20, bold 15, white at 0.6 on clear.
    static std::shared_ptr<vlLabel> header(const std::string& text);

    explicit vlLabel(const kit::Rect& frame);
    void setFrame(const kit::Rect& frame) override;
};
