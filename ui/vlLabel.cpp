#include "ui/vlLabel.h"

namespace {

kit::Rect shifted(const kit::Rect& frame) {
    return {frame.origin.x + 20, frame.origin.y - 2, frame.size.width, frame.size.height};
}

} // namespace

vlLabel::vlLabel(const kit::Rect& frame) : kit::Label(shifted(frame)) {}

void vlLabel::setFrame(const kit::Rect& frame) {
    kit::Label::setFrame(shifted(frame));
}
