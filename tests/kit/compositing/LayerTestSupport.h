#pragma once

#include "kit/compositing/Layer.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "tests/support/SurfacePixels.h"

#include <cairo.h>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace layer_testing {

/// One pixel, premultiplied as Cairo stores it.
using testing_support::Argb;

/// An ARGB32 image surface to render layer trees into and probe.
class Target {
public:
    Target(int width, int height)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
          m_cairo(cairo_create(m_surface)) {}
    ~Target() {
        cairo_destroy(m_cairo);
        cairo_surface_destroy(m_surface);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    /// Clears the surface and renders the tree at scale.
    void render(kit::Layer& root, double scale) {
        clear();
        root.render(m_cairo, scale);
        finish();
    }

    /// Clears the surface and composites a screen (a window, which this library does not know) at
    /// scale, as a display would show it.
    template <typename Screen> void composite(Screen& screen, double scale) {
        clear();
        screen.composite(m_cairo, scale);
        finish();
    }

    /// The pixel at device coordinates (x, y).
    Argb at(int x, int y) const { return testing_support::surfaceArgb(m_surface, x, y); }

    cairo_t* cairo() const { return m_cairo; }

private:
    void clear() {
        cairo_save(m_cairo);
        cairo_set_operator(m_cairo, CAIRO_OPERATOR_CLEAR);
        cairo_paint(m_cairo);
        cairo_restore(m_cairo);
    }
    void finish() {
        cairo_surface_flush(m_surface);
        EXPECT_EQ(cairo_status(m_cairo), CAIRO_STATUS_SUCCESS);
    }

    cairo_surface_t* m_surface;
    cairo_t* m_cairo;
};

constexpr Argb transparent{0, 0, 0, 0};
constexpr Argb opaqueRed{255, 255, 0, 0};
constexpr Argb opaqueGreen{255, 0, 255, 0};
constexpr Argb opaqueBlue{255, 0, 0, 255};
constexpr Argb opaqueWhite{255, 255, 255, 255};

/// A layer of a solid colour covering rect of its superlayer.
inline std::shared_ptr<kit::Layer> solidLayer(const kit::Rect& frame, const kit::Color& color) {
    auto layer = std::make_shared<kit::Layer>();
    layer->setFrame(frame);
    layer->setBackgroundColor(color);
    return layer;
}

/// Runs every test on a virtual clock that starts at 100 s, so a begin time of 0 is never "now".
class LayerTest : public testing::Test {
protected:
    void SetUp() override {
        kit::setClock(clock);
        runDueWork();
    }
    void TearDown() override {
        runDueWork();
        kit::setClock(nullptr);
    }

    /// Moves time on and runs the main loop's timers and tasks that fall due.
    void advance(double seconds) {
        clock->advance(seconds);
        runDueWork();
    }
    /// Also ends the implicit transaction a test opened.
    static void runDueWork() {
        while (kit::RunLoop::main().runOnce(0)) {
        }
    }
    double now() const { return clock->now(); }

    std::shared_ptr<kit::VirtualClock> clock = std::make_shared<kit::VirtualClock>(100);
};

} // namespace layer_testing
