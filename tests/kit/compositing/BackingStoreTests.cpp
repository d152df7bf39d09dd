/*
 * Tests kit::BackingStore, whose draw() turns a point size and a scale into a Cairo image surface
 * and runs the drawing callback on it. The first test checks the pixel dimensions for ordinary
 * sizes, and checks that empty, negative, oversized or NaN sizes leave no surface and skip the
 * callback. The second test checks three more things: the surface is reused while its pixel
 * dimensions match, it is cleared before each drawing, and it is released once the size holds no
 * pixels.
 */
#include "kit/compositing/BackingStore.h"
#include "tests/support/SurfacePixels.h"

#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using kit::BackingStore;
using kit::Size;

// Reads one device pixel of the store's surface in Cairo's ARGB32 layout, so opaque red reads
// 0xFFFF0000 and a cleared pixel reads 0.
std::uint32_t pixelAt(const BackingStore& store, int x, int y) {
    return testing_support::surfacePixel(store.surface(), x, y);
}

void paintRed(cairo_t* cairo) {
    cairo_set_source_rgb(cairo, 1, 0, 0);
    cairo_paint(cairo);
}

TEST(BackingStore, HoldsThePixelsOfItsSizeAtItsScaleOrNone) {
    struct Case {
        const char* name;
        Size size;
        double scale;
        int width, height; // 0: no surface
    };
    for (const Case& test : {
             // Pixel sizes are the point size times the scale, rounded up: 10 x 5 at scale 2 gives
             // 20 x 10, and 10.2 at scale 1 gives 11. A width of 20000 at scale 2 is 40000 pixels,
             // beyond Cairo's image size limit.
             Case{"whole points", {10, 5}, 2, 20, 10},
             Case{"part pixels round up", {10.2, 5}, 1, 11, 5},
             Case{"empty", {0, 5}, 2, 0, 0},
             Case{"negative", {-4, 5}, 1, 0, 0},
             Case{"longer than Cairo allows", {20000, 1}, 2, 0, 0},
             Case{"not a number", {std::nan(""), 5}, 1, 0, 0},
         }) {
        SCOPED_TRACE(test.name);
        BackingStore store;
        int draws = 0;
        // Counting calls lets each case check that the callback runs exactly once when there is a
        // surface and never when there is none.
        store.draw(test.size, test.scale, [&](cairo_t*) { ++draws; });
        if (test.width == 0) {
            EXPECT_EQ(store.surface(), nullptr);
            EXPECT_EQ(draws, 0);
            continue;
        }
        ASSERT_NE(store.surface(), nullptr);
        EXPECT_EQ(cairo_image_surface_get_width(store.surface()), test.width);
        EXPECT_EQ(cairo_image_surface_get_height(store.surface()), test.height);
        EXPECT_EQ(draws, 1);
    }
}

TEST(BackingStore, KeepsItsSurfaceWhileThePixelsFitAndClearsItForEachDrawing) {
    BackingStore store;
    store.draw(Size{10, 5}, 2, paintRed);
    cairo_surface_t* first = store.surface();
    // At scale 2, the 10 x 5 points span 20 x 10 pixels, so (19, 9) is the bottom right pixel.
    EXPECT_EQ(pixelAt(store, 19, 9), 0xFFFF0000u);

    store.draw(Size{10, 5}, 2, [](cairo_t*) {});
    EXPECT_EQ(store.surface(), first);
    EXPECT_EQ(pixelAt(store, 19, 9), 0u) << "cleared before drawing";

    // 20 x 10 points at scale 1 is the same 20 x 10 pixels, so the surface is kept, while
    // isDrawnFor follows the size and scale of the latest drawing.
    store.draw(Size{20, 10}, 1, paintRed);
    EXPECT_EQ(store.surface(), first) << "the same pixels at another scale";
    EXPECT_TRUE(store.isDrawnFor(Size{20, 10}, 1));
    EXPECT_FALSE(store.isDrawnFor(Size{10, 5}, 2));

    store.draw(Size{30, 10}, 1, paintRed);
    ASSERT_NE(store.surface(), nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(store.surface()), 30);
    store.draw(Size{0, 0}, 1, paintRed);
    EXPECT_EQ(store.surface(), nullptr) << "let go once nothing fits";
}

} // namespace
