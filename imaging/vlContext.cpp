#include "imaging/vlContext.h"

#include "imaging/vltContextImage.h"
#include "kit/foundation/Log.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

// Cairo's image surfaces are limited to this many pixels in either direction.
constexpr int maximumDimension = 32767;

int wholePixels(double length) {
    if (!(length >= 1))
        return 0;
    return int(std::min(std::floor(length), double(maximumDimension)));
}

} // namespace

std::shared_ptr<vlContext> vlContext::contextWithSize(kit::Size size) {
    auto context = std::make_shared<vlContext>();
    context->setSize(size);
    return context;
}

std::shared_ptr<vlContext> vlContext::sixteenBitContextWithSize(kit::Size size) {
    auto context = std::make_shared<vlContext>();
    context->setSixteenBit(true);
    context->setSize(size);
    return context;
}

vlContext::~vlContext() {
    assert(m_pushDepth == 0 && "a buffer must be popped before it is destroyed");
}

void vlContext::setSixteenBit(bool sixteenBit) {
    if (!m_sized)
        m_sixteenBit = sixteenBit;
}

void vlContext::setSize(kit::Size size) {
    if (m_sized)
        return;
    m_sized = true;
    m_width = wholePixels(size.width);
    m_height = wholePixels(size.height);
    std::size_t components = std::size_t(m_width) * std::size_t(m_height) * 4;
    if (m_sixteenBit) {
        m_words.resize(components);
        return;
    }
    m_pixels = std::make_shared<kit::Bytes>(components);
    makeCanvas();
}

std::uint8_t* vlContext::data() {
    detachFromImage();
    return m_pixels ? m_pixels->data() : nullptr;
}

const std::uint8_t* vlContext::data() const {
    return m_pixels ? m_pixels->data() : nullptr;
}

kit::Canvas* vlContext::context() {
    detachFromImage();
    return m_canvas.get();
}

void vlContext::push() {
    detachFromImage();
    kit::pushCanvas(m_canvas.get());
    ++m_pushDepth;
}

void vlContext::pop() {
    assert(m_pushDepth > 0 && kit::currentCanvas() == m_canvas.get());
    kit::popCanvas();
    --m_pushDepth;
}

std::shared_ptr<const vltContextImage> vlContext::image() {
    if (m_image)
        return m_image;
    if (m_sixteenBit) {
        kit::log("ERROR: tried to get image for 16-bit context!");
        return nullptr;
    }
    if (m_canvas)
        m_canvas->flush();
    // While pushed, the canvas on the drawing stack may still write to the memory, so the image
    // cannot share it; otherwise it shares until the buffer is next written.
    std::shared_ptr<const kit::Bytes> pixels;
    if (m_pixels && m_pushDepth == 0)
        pixels = m_pixels;
    else
        pixels = std::make_shared<const kit::Bytes>(m_pixels ? *m_pixels : kit::Bytes{});
    m_image = std::make_shared<const vltContextImage>(m_width, m_height, std::move(pixels), weak_from_this());
    return m_image;
}

kit::ImagePtr vlContext::CGImageCopy() const {
    if (m_sixteenBit)
        return nullptr;
    if (m_canvas)
        m_canvas->flush();
    return kit::Image::create(m_width, m_height, m_pixels ? *m_pixels : kit::Bytes{});
}

void vlContext::makeCanvas() {
    m_canvas.reset();
    if (m_width > 0 && m_height > 0)
        m_canvas = std::make_unique<kit::Canvas>(m_pixels->data(), m_width, m_height);
}

void vlContext::detachFromImage() {
    if (!m_pixels || m_pixels.use_count() == 1)
        return;
    assert(m_pushDepth == 0);
    if (m_canvas)
        m_canvas->flush();
    m_pixels = std::make_shared<kit::Bytes>(*m_pixels);
    makeCanvas();
}
