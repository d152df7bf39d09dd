#pragma once

#include "kit/display/Frame.h"
#include "kit/display/InputEvent.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>

namespace kit {

inline void PrintTo(const InputEvent& event, std::ostream* stream) {
    *stream << event.describe();
}

} // namespace kit

namespace display_testing {

/// The two window sizes in points: the landscape screens and the portrait picker and sign-in pages.
constexpr kit::Size landscape{480, 320};
constexpr kit::Size portrait{320, 480};

/// A different colour in every pixel, so that any shift, flip or swapped channel shows. Frames with alpha
/// get fully transparent pixels on a diagonal pattern, which survive PNG exactly.
inline kit::Frame makePatternFrame(int width, int height, kit::Frame::Format format) {
    kit::Frame frame = kit::Frame::create(width, height, format).value();
    cairo_surface_flush(frame.surface());
    std::uint8_t* pixels = cairo_image_surface_get_data(frame.surface());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0xff000000u | std::uint32_t(x & 0xff) << 16 | std::uint32_t(y & 0xff) << 8 |
                                  std::uint32_t((x * 3 + y * 5) & 0xff);
            if (format == kit::Frame::Format::premultipliedAlpha && (x + y) % 7 == 0)
                pixel = 0;
            std::memcpy(pixels + y * frame.stride() + x * 4, &pixel, sizeof pixel);
        }
    }
    cairo_surface_mark_dirty(frame.surface());
    return frame;
}

/// Compares every pixel, reporting the first that differs.
inline testing::AssertionResult samePixels(const kit::Frame& expected, const kit::Frame& actual) {
    if (expected.width() != actual.width() || expected.height() != actual.height())
        return testing::AssertionFailure() << "sizes differ: " << expected.width() << "x" << expected.height()
                                           << " and " << actual.width() << "x" << actual.height();
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (expected.pixelAt(x, y) != actual.pixelAt(x, y))
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << std::hex << actual.pixelAt(x, y)
                       << ", not " << expected.pixelAt(x, y);
        }
    }
    return testing::AssertionSuccess();
}

} // namespace display_testing
