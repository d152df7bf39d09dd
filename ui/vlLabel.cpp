#include "ui/vlLabel.h"

#include <algorithm>

namespace {

/// Long names set smaller rather than cut, down to this size.
constexpr double minimumHeaderFontSize = 11;

/// Moved right, and narrowed so that the text still ends where the given frame does.
kit::Rect shifted(const kit::Rect& frame) {
    return {frame.origin.x + 20, frame.origin.y - 2, std::max(frame.size.width - 20, 0.0), frame.size.height};
}

} // namespace

std::shared_ptr<vlLabel> vlLabel::header(const std::string& text) {
    auto label = std::make_shared<vlLabel>(kit::Rect{0, 0, 120, 20});
    label->setBackgroundColor({0, 0, 0, 0});
    label->setTextColor({1, 1, 1, 0.6});
    label->setFont(kit::Font::boldSystem(15));
    label->setText(text);
    label->setMinimumFontSize(minimumHeaderFontSize);
    return label;
}

vlLabel::vlLabel(const kit::Rect& frame) : kit::Label(shifted(frame)) {}

void vlLabel::setFrame(const kit::Rect& frame) {
    kit::Label::setFrame(shifted(frame));
}
