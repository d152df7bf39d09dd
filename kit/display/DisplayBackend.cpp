#include "kit/display/DisplayBackend.h"

#include <cmath>

namespace kit {

namespace {

// Beyond this, textures and surfaces are refused by common graphics drivers.
constexpr double kLargestPixelSide = 16384;

Error displayError(std::string message) {
    return makeError("display", std::move(message));
}

std::string describePixels(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

} // namespace

Result<void> DisplayBackend::open(Size points, double scale) {
    if (m_open)
        return displayError("the display is already open");
    if (auto checked = checkSize(points, scale); !checked)
        return checked;
    m_points = points;
    m_scale = scale;
    if (auto opened = openWindow(); !opened)
        return opened;
    m_open = true;
    return {};
}

Result<void> DisplayBackend::resize(Size points) {
    if (!m_open)
        return displayError("the display is not open");
    if (auto checked = checkSize(points, m_scale); !checked)
        return checked;
    Size previous = m_points;
    m_points = points;
    if (auto resized = resizeWindow(previous); !resized) {
        m_points = previous;
        return resized;
    }
    return {};
}

void DisplayBackend::close() {
    if (!m_open)
        return;
    closeWindow();
    m_open = false;
}

int DisplayBackend::pixelWidth() const {
    return int(std::lround(m_points.width * m_scale));
}

int DisplayBackend::pixelHeight() const {
    return int(std::lround(m_points.height * m_scale));
}

Result<void> DisplayBackend::present(const Frame& frame) {
    if (!m_open)
        return displayError("the display is not open");
    if (auto valid = frame.validate(); !valid)
        return valid;
    if (frame.width() != pixelWidth() || frame.height() != pixelHeight())
        return displayError("a frame of " + describePixels(frame.width(), frame.height()) +
                            " does not fit the window of " + describePixels(pixelWidth(), pixelHeight()));
    auto copy = frame.copy();
    if (!copy)
        return copy.error();
    if (auto shown = showFrame(copy.value()); !shown)
        return shown;
    m_lastFrame = std::move(copy.value());
    return {};
}

Result<void> DisplayBackend::screenshot(const std::string& path) const {
    if (m_lastFrame.isEmpty())
        return displayError("no frame has been presented yet, so there is nothing to write to " + path);
    return m_lastFrame.writePng(path);
}

void DisplayBackend::startTextInput() {
    if (m_textInputActive)
        return;
    m_textInputActive = true;
    textInputChanged(true);
}

void DisplayBackend::stopTextInput() {
    if (!m_textInputActive)
        return;
    m_textInputActive = false;
    textInputChanged(false);
}

Result<void> DisplayBackend::checkSize(Size points, double scale) const {
    if (!(scale > 0) || !std::isfinite(scale))
        return displayError("a scale of " + shortestDecimal(scale) + " pixels per point is not usable");
    double width = points.width * scale;
    double height = points.height * scale;
    if (!(width >= 1 && height >= 1 && width <= kLargestPixelSide && height <= kLargestPixelSide))
        return displayError("a window of " + stringFromSize(points) + " points at scale " +
                            shortestDecimal(scale) + " has no usable pixel size");
    return {};
}

} // namespace kit
