#include "ui/vlLabel.h"

namespace {

kit::Rect shifted(const kit::Rect& frame) {
    return {frame.origin.x + 20, frame.origin.y - 2, frame.size.width, frame.size.height};
}

} // namespace

std::shared_ptr<vlLabel> vlLabel::header(const std::string& text) {
    auto label = std::make_shared<vlLabel>(kit::Rect{0, 0, 120, 20});
    label->setBackgroundColor({0, 0, 0, 0});
    label->setTextColor({1, 1, 1, 0.6});
    label->setFont(kit::Font::boldSystem(15));
    label->setText(text);
    return label;
}

vlLabel::vlLabel(const kit::Rect& frame) : kit::Label(shifted(frame)) {}

void vlLabel::setFrame(const kit::Rect& frame) {
    kit::Label::setFrame(shifted(frame));
}
