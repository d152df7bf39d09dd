#pragma once

#include "kit/foundation/Result.h"

#include <cstdint>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace kit {

/// A composed picture for the window: a Cairo image surface whose 32-bit pixels are 0xAARRGGBB words
/// (SDL_PIXELFORMAT_ARGB8888). Copies share the surface, as Cairo references do.
class Frame {
public:
    enum class Format { opaque, premultipliedAlpha }; // Cairo's RGB24 and ARGB32

    /// An empty frame.
    Frame() = default;
    /// Holds a new reference to the surface; validate() says whether a display can show it.
    explicit Frame(cairo_surface_t* surface);
    ~Frame();
    Frame(const Frame& other);
    Frame& operator=(const Frame& other);
    Frame(Frame&& other) noexcept;
    Frame& operator=(Frame&& other) noexcept;

    /// A new frame, transparent black (black when opaque).
    static Result<Frame> create(int width, int height, Format format = Format::opaque);

    bool isEmpty() const { return m_surface == nullptr; }
    cairo_surface_t* surface() const { return m_surface; }
    int width() const;
    int height() const;
    Format format() const;
    /// Bytes from one row to the next.
    int stride() const;
    /// The pixel rows, top row first, with pending drawing flushed into them.
    const std::uint8_t* pixels() const;

    /// The pixel at (x, y) as 0xAARRGGBB; an opaque frame's pixels read with alpha 0xff. Outside the
    /// frame: 0.
    std::uint32_t pixelAt(int x, int y) const;

    /// Refuses anything but a sound ARGB32 or RGB24 image surface.
    Result<void> validate() const;

    /// A copy of the pixels that shares nothing with this frame.
    Result<Frame> copy() const;

    /// Writes the frame as a PNG file (with alpha unless opaque), atomically: a failed write leaves
    /// what was at the path untouched.
    Result<void> writePng(const std::string& path) const;

private:
    cairo_surface_t* m_surface = nullptr;
};

} // namespace kit
