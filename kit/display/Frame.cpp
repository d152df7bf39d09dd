#include "kit/display/Frame.h"

#include "kit/foundation/Files.h"

#include <cairo.h>

#include <cstring>
#include <utility>

namespace kit {

namespace {

Error frameError(std::string message) {
    return makeError("display", std::move(message));
}

cairo_format_t cairoFormat(Frame::Format format) {
    return format == Frame::Format::opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
}

cairo_status_t appendToBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<Bytes*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

Frame::Frame(cairo_surface_t* surface) : m_surface(surface ? cairo_surface_reference(surface) : nullptr) {}

Frame::~Frame() {
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

Frame::Frame(const Frame& other) : Frame(other.m_surface) {}

Frame& Frame::operator=(const Frame& other) {
    Frame copy(other);
    std::swap(m_surface, copy.m_surface);
    return *this;
}

Frame::Frame(Frame&& other) noexcept : m_surface(std::exchange(other.m_surface, nullptr)) {}

Frame& Frame::operator=(Frame&& other) noexcept {
    std::swap(m_surface, other.m_surface);
    return *this;
}

Result<Frame> Frame::create(int width, int height, Format format) {
    if (width <= 0 || height <= 0)
        return frameError("a frame of " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels has no area");
    cairo_surface_t* surface = cairo_image_surface_create(cairoFormat(format), width, height);
    Frame frame(surface);
    cairo_surface_destroy(surface);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return frameError("cannot make a frame of " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels: " + cairo_status_to_string(cairo_surface_status(surface)));
    return frame;
}

int Frame::width() const {
    return m_surface ? cairo_image_surface_get_width(m_surface) : 0;
}

int Frame::height() const {
    return m_surface ? cairo_image_surface_get_height(m_surface) : 0;
}

Frame::Format Frame::format() const {
    bool opaque = m_surface && cairo_image_surface_get_format(m_surface) == CAIRO_FORMAT_RGB24;
    return opaque ? Format::opaque : Format::premultipliedAlpha;
}

int Frame::stride() const {
    return m_surface ? cairo_image_surface_get_stride(m_surface) : 0;
}

const std::uint8_t* Frame::pixels() const {
    if (!m_surface)
        return nullptr;
    cairo_surface_flush(m_surface);
    return cairo_image_surface_get_data(m_surface);
}

std::uint32_t Frame::pixelAt(int x, int y) const {
    if (isEmpty() || x < 0 || y < 0 || x >= width() || y >= height())
        return 0;
    std::uint32_t pixel;
    std::memcpy(&pixel, pixels() + std::size_t(y) * stride() + std::size_t(x) * 4, sizeof pixel);
    return format() == Format::opaque ? pixel | 0xff000000u : pixel;
}

Result<void> Frame::validate() const {
    if (!m_surface)
        return frameError("the frame is empty");
    if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS)
        return frameError(std::string("the frame's surface failed: ") +
                          cairo_status_to_string(cairo_surface_status(m_surface)));
    if (cairo_surface_get_type(m_surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return frameError("the frame is not an image surface");
    cairo_format_t format = cairo_image_surface_get_format(m_surface);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32)
        return frameError("the frame's pixels are neither RGB24 nor ARGB32");
    return {};
}

Result<Frame> Frame::copy() const {
    if (auto valid = validate(); !valid)
        return valid.error();
    auto made = create(width(), height(), format());
    if (!made)
        return made;
    Frame& copy = made.value();
    const std::uint8_t* source = pixels();
    std::uint8_t* destination = cairo_image_surface_get_data(copy.m_surface);
    std::size_t rowBytes = std::size_t(width()) * 4;
    for (int y = 0; y < height(); ++y)
        std::memcpy(destination + std::size_t(y) * copy.stride(), source + std::size_t(y) * stride(),
                    rowBytes);
    cairo_surface_mark_dirty(copy.m_surface);
    return made;
}

Result<void> Frame::writePng(const std::string& path) const {
    if (auto valid = validate(); !valid)
        return valid;
    Bytes png;
    cairo_surface_flush(m_surface);
    cairo_status_t status = cairo_surface_write_to_png_stream(m_surface, appendToBytes, &png);
    if (status != CAIRO_STATUS_SUCCESS)
        return frameError("cannot encode the frame as PNG: " + std::string(cairo_status_to_string(status)));
    return writeFileAtomically(path, png);
}

} // namespace kit
