#pragma once

#include "kit/foundation/Files.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

class vltContextImage;

/// The pixel buffer of the whole system. An 8-bit buffer holds R, G, B and one ignored byte per
/// pixel in rows of exactly width x 4 bytes, top row first, and is a drawing target; a 16-bit buffer
/// holds four 16-bit words per pixel and is only memory.
class vlContext : public std::enable_shared_from_this<vlContext> {
public:
    /// A new 8-bit buffer of that size (each value rounded down).
    static std::shared_ptr<vlContext> contextWithSize(kit::Size size);
    /// A new 16-bit buffer of that size.
    static std::shared_ptr<vlContext> sixteenBitContextWithSize(kit::Size size);

    vlContext() = default;
    ~vlContext();
    vlContext(const vlContext&) = delete;
    vlContext& operator=(const vlContext&) = delete;

    /// Chooses the 16-bit layout; only before setSize.
    void setSixteenBit(bool sixteenBit);
    bool sixteenBit() const { return m_sixteenBit; }

    /// Allocates the pixels (content undefined); each value is rounded down and limited to 32767. The
    /// size is set once, later calls do nothing. With a zero side there are no pixels and drawing does
    /// nothing.
    void setSize(kit::Size size);
    kit::Size size() const { return kit::Size{double(m_width), double(m_height)}; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    /// The 8-bit pixels. Taking the buffer's image freezes the current pixels; a pointer taken
    /// before that must not be written through afterwards, ask again.
    std::uint8_t* data();
    const std::uint8_t* data() const;
    /// The 16-bit words, four per pixel.
    std::uint16_t* data16() { return m_words.data(); }
    const std::uint16_t* data16() const { return m_words.data(); }

    /// The drawing target over the 8-bit pixels; nullptr for a 16-bit or empty buffer. Like data(), ask
    /// again after taking the image: the first write afterwards moves the pixels to new memory.
    kit::Canvas* context();

    /// Makes this buffer the calling thread's drawing target until pop.
    void push();
    void pop();

    /// The image of the pixels as they are now, made on first call and returned again afterwards.
    /// A 16-bit buffer logs "ERROR: tried to get image for 16-bit context!" and answers nullptr; an
    /// empty 8-bit buffer answers an empty image.
    std::shared_ptr<const vltContextImage> image();

    /// A new image of the current pixels; nullptr for a 16-bit buffer.
    kit::ImagePtr CGImageCopy() const;

private:
    void makeCanvas();
    /// Gives the buffer memory of its own before a write when its image still shares the pixels.
    void detachFromImage();

    bool m_sixteenBit = false;
    bool m_sized = false;
    int m_width = 0;
    int m_height = 0;
    std::shared_ptr<kit::Bytes> m_pixels;
    std::vector<std::uint16_t> m_words;
    std::unique_ptr<kit::Canvas> m_canvas;
    std::shared_ptr<const vltContextImage> m_image;
    int m_pushDepth = 0;
};
