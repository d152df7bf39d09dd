// Draws the thirteen demo beach photos: make_demo_photos OUTDIR writes Beach01.jpg ... Beach13.jpg.
// Each photo is drawn from its own seed, so every build makes the same files.

#include "kit/foundation/Files.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/ImageCodec.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

constexpr int photoCount = 13;
constexpr int photoWidth = 1600;
constexpr int photoHeight = 1200;
constexpr double photoQuality = 0.9;
constexpr double pi = 3.14159265358979323846;

using kit::Color;

// std::mt19937's sequence is fixed by the standard while the library's distributions are not, so the
// numbers are drawn from the engine directly.
class Random {
public:
    explicit Random(std::uint32_t seed) : m_engine(seed) {}

    double uniform(double low, double high) { return low + (high - low) * (m_engine() / 4294967296.0); }
    bool chance(double probability) { return uniform(0, 1) < probability; }

private:
    std::mt19937 m_engine;
};

struct Palette {
    Color skyTop, skyHorizon, sun, cloud, seaFar, seaNear, foam, sandLight, sandDark;
    // How high the sun stands: 0 is on the horizon, 1 at the top edge.
    double sunLowest, sunHighest;
    // Overcast skies show a diffuse glow and no disc.
    bool sunDisc;
};

const Palette palettes[] = {
    // midday
    {{0.16, 0.38, 0.75},
     {0.62, 0.80, 0.95},
     {1.0, 0.98, 0.90},
     {1.0, 1.0, 1.0},
     {0.08, 0.30, 0.52},
     {0.10, 0.55, 0.62},
     {0.97, 0.98, 1.0},
     {0.93, 0.85, 0.68},
     {0.78, 0.66, 0.47},
     0.6,
     0.85,
     true},
    // golden hour
    {{0.30, 0.42, 0.70},
     {1.0, 0.78, 0.50},
     {1.0, 0.88, 0.60},
     {1.0, 0.86, 0.72},
     {0.25, 0.33, 0.45},
     {0.22, 0.36, 0.42},
     {1.0, 0.93, 0.85},
     {0.92, 0.76, 0.56},
     {0.70, 0.52, 0.36},
     0.15,
     0.3,
     true},
    // sunset
    {{0.22, 0.16, 0.40},
     {0.98, 0.50, 0.28},
     {1.0, 0.66, 0.32},
     {0.95, 0.55, 0.45},
     {0.30, 0.20, 0.32},
     {0.15, 0.12, 0.22},
     {0.98, 0.80, 0.70},
     {0.70, 0.50, 0.42},
     {0.40, 0.28, 0.26},
     -0.02,
     0.06,
     true},
    // tropical
    {{0.05, 0.45, 0.85},
     {0.70, 0.90, 0.98},
     {1.0, 1.0, 0.95},
     {1.0, 1.0, 1.0},
     {0.0, 0.42, 0.62},
     {0.20, 0.80, 0.78},
     {1.0, 1.0, 1.0},
     {0.98, 0.95, 0.86},
     {0.88, 0.82, 0.68},
     0.6,
     0.8,
     true},
    // overcast
    {{0.52, 0.56, 0.62},
     {0.80, 0.82, 0.84},
     {0.97, 0.97, 0.94},
     {0.88, 0.89, 0.90},
     {0.30, 0.38, 0.42},
     {0.38, 0.46, 0.48},
     {0.92, 0.94, 0.95},
     {0.78, 0.74, 0.66},
     {0.58, 0.54, 0.47},
     0.4,
     0.6,
     false},
    // dawn
    {{0.45, 0.52, 0.75},
     {0.98, 0.80, 0.78},
     {1.0, 0.92, 0.78},
     {1.0, 0.84, 0.86},
     {0.42, 0.48, 0.65},
     {0.35, 0.45, 0.58},
     {1.0, 0.95, 0.95},
     {0.88, 0.78, 0.70},
     {0.66, 0.56, 0.50},
     0.08,
     0.2,
     true},
};

Color mix(const Color& a, const Color& b, double t) {
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t,
            a.alpha + (b.alpha - a.alpha) * t};
}

Color withAlpha(Color color, double alpha) {
    color.alpha = alpha;
    return color;
}

// A wavy offset made of three sines of unrelated wavelengths, so that it never looks regular.
class Wobble {
public:
    Wobble(Random& random, double amplitude, double shortestWavelength) {
        for (int i = 0; i < 3; ++i) {
            m_height[i] = amplitude * random.uniform(0.3, 1) / (i + 1);
            m_frequency[i] = 2 * pi / (shortestWavelength * random.uniform(1, 1.8) * (3 - i));
            m_phase[i] = random.uniform(0, 2 * pi);
        }
    }

    double operator()(double x) const {
        double offset = 0;
        for (int i = 0; i < 3; ++i)
            offset += m_height[i] * std::sin(x * m_frequency[i] + m_phase[i]);
        return offset;
    }

private:
    double m_height[3] = {}, m_frequency[3] = {}, m_phase[3] = {};
};

// Everything that makes one photo differ from the others, chosen once from its seed.
struct Scene {
    std::uint32_t seed = 0;
    const Palette* palette = nullptr;
    double horizon = 0;
    double sunX = 0, sunY = 0, sunRadius = 0;
    // The waterline: a base height, a tilt and two swells.
    double shoreBase = 0, shoreTilt = 0;
    double swellHeight[2] = {}, swellLength[2] = {}, swellPhase[2] = {};
    int cloudCount = 0;
    int birdCount = 0;
    int headlandSide = 0; // -1 left, 1 right, 0 none

    double shoreY(double x) const {
        double y = shoreBase + shoreTilt * (x - photoWidth / 2.0);
        for (int i = 0; i < 2; ++i)
            y += swellHeight[i] * std::sin(x / swellLength[i] * 2 * pi + swellPhase[i]);
        return y;
    }
};

Scene makeScene(int number) {
    Scene scene;
    scene.seed = std::uint32_t(number) * 7919u + 17u;
    Random random(scene.seed);
    scene.palette = &palettes[(number - 1) % std::size(palettes)];
    scene.horizon = photoHeight * random.uniform(0.34, 0.5);
    double elevation = random.uniform(scene.palette->sunLowest, scene.palette->sunHighest);
    scene.sunX = photoWidth * random.uniform(0.2, 0.8);
    scene.sunY = scene.horizon * (1 - elevation);
    scene.sunRadius = random.uniform(28, 46);
    scene.shoreBase = photoHeight * random.uniform(0.68, 0.8);
    scene.shoreTilt = random.uniform(-0.08, 0.08);
    for (int i = 0; i < 2; ++i) {
        scene.swellHeight[i] = random.uniform(4, 22) / (i * 2 + 1);
        scene.swellLength[i] = random.uniform(700, 1900) / (i * 2.7 + 1);
        scene.swellPhase[i] = random.uniform(0, 2 * pi);
    }
    scene.cloudCount = int(random.uniform(1, 7));
    scene.birdCount = random.chance(0.6) ? int(random.uniform(1, 6)) : 0;
    scene.headlandSide = random.chance(0.55) ? (random.chance(0.5) ? -1 : 1) : 0;
    return scene;
}

// Follows y = curve(x) across the whole width.
template <typename Curve> void traceCurve(cairo_t* cairo, Curve curve, double step = 8) {
    cairo_move_to(cairo, -step, curve(-step));
    for (double x = 0; x <= photoWidth + step; x += step)
        cairo_line_to(cairo, x, curve(x));
}

void fillWithLinearGradient(kit::Canvas& canvas, double top, double bottom, const Color& from,
                            const Color& to) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, top, 0, bottom);
    kit::Canvas::addColorStop(gradient, 0, from);
    kit::Canvas::addColorStop(gradient, 1, to);
    cairo_set_source(canvas.cairo(), gradient);
    cairo_fill(canvas.cairo());
    cairo_pattern_destroy(gradient);
}

// Soft round shapes drawn once and then scaled and composited, which pixman does many times faster
// than evaluating a radial gradient at every pixel.
class SoftShapes {
public:
    SoftShapes() : m_glow(makeGlow()), m_vignette(makeVignette()) {}
    ~SoftShapes() {
        cairo_surface_destroy(m_glow);
        cairo_surface_destroy(m_vignette);
    }
    SoftShapes(const SoftShapes&) = delete;
    SoftShapes& operator=(const SoftShapes&) = delete;

    /// A blob that fades out from its centre, squashed vertically: clouds, glows.
    void drawGlow(kit::Canvas& canvas, double x, double y, double radius, double squash,
                  const Color& color) const {
        cairo_t* cairo = canvas.cairo();
        cairo_save(cairo);
        cairo_translate(cairo, x, y);
        cairo_scale(cairo, radius / glowRadius, radius * squash / glowRadius);
        canvas.setSourceColor(color);
        cairo_mask_surface(cairo, m_glow, -glowRadius, -glowRadius);
        cairo_restore(cairo);
    }

    /// Darkens the corners as a lens does.
    void drawVignette(kit::Canvas& canvas) const {
        canvas.setSourceColor({0, 0, 0, 1});
        cairo_mask_surface(canvas.cairo(), m_vignette, 0, 0);
    }

private:
    static constexpr int glowRadius = 128;

    // Only the alpha of these masks counts, so their colour stops are black.
    static cairo_surface_t* makeMask(int width, int height, cairo_pattern_t* gradient) {
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
        cairo_t* cairo = cairo_create(mask);
        cairo_set_source(cairo, gradient);
        cairo_paint(cairo);
        cairo_destroy(cairo);
        cairo_pattern_destroy(gradient);
        return mask;
    }

    static cairo_surface_t* makeGlow() {
        cairo_pattern_t* gradient =
            cairo_pattern_create_radial(glowRadius, glowRadius, 0, glowRadius, glowRadius, glowRadius);
        kit::Canvas::addColorStop(gradient, 0, {0, 0, 0, 1});
        kit::Canvas::addColorStop(gradient, 0.55, {0, 0, 0, 0.55});
        kit::Canvas::addColorStop(gradient, 1, {0, 0, 0, 0});
        return makeMask(2 * glowRadius, 2 * glowRadius, gradient);
    }

    static cairo_surface_t* makeVignette() {
        double radius = std::hypot(photoWidth, photoHeight) / 2, x = photoWidth / 2.0, y = photoHeight / 2.0;
        cairo_pattern_t* gradient = cairo_pattern_create_radial(x, y, radius * 0.55, x, y, radius);
        kit::Canvas::addColorStop(gradient, 0, {0, 0, 0, 0});
        kit::Canvas::addColorStop(gradient, 1, {0, 0, 0, 0.38});
        return makeMask(photoWidth, photoHeight, gradient);
    }

    cairo_surface_t* m_glow = nullptr;
    cairo_surface_t* m_vignette = nullptr;
};

void drawSky(kit::Canvas& canvas, const Scene& scene) {
    cairo_rectangle(canvas.cairo(), 0, 0, photoWidth, scene.horizon + 1);
    fillWithLinearGradient(canvas, 0, scene.horizon, scene.palette->skyTop, scene.palette->skyHorizon);
}

void drawSun(kit::Canvas& canvas, const Scene& scene, const SoftShapes& shapes) {
    const Palette& palette = *scene.palette;
    shapes.drawGlow(canvas, scene.sunX, scene.sunY, photoWidth * 0.45, 1, withAlpha(palette.sun, 0.45));
    shapes.drawGlow(canvas, scene.sunX, scene.sunY, scene.sunRadius * 4, 1, withAlpha(palette.sun, 0.6));
    if (!palette.sunDisc)
        return;
    canvas.setSourceColor(mix(palette.sun, {1, 1, 1}, 0.6));
    cairo_arc(canvas.cairo(), scene.sunX, scene.sunY, scene.sunRadius, 0, 2 * pi);
    cairo_fill(canvas.cairo());
}

void drawClouds(kit::Canvas& canvas, const Scene& scene, const SoftShapes& shapes) {
    Random random(scene.seed + 1);
    for (int cloud = 0; cloud < scene.cloudCount; ++cloud) {
        double x = random.uniform(-100, photoWidth + 100), y = scene.horizon * random.uniform(0.1, 0.8);
        double width = random.uniform(160, 480);
        int puffs = int(random.uniform(5, 10));
        for (int puff = 0; puff < puffs; ++puff) {
            double puffX = x + random.uniform(-0.5, 0.5) * width;
            double puffY = y + random.uniform(-0.12, 0.08) * width;
            double shade = random.uniform(0.75, 1);
            Color color = mix(scene.palette->skyHorizon, scene.palette->cloud, shade);
            shapes.drawGlow(canvas, puffX, puffY, width * random.uniform(0.2, 0.4), 0.45,
                            withAlpha(color, random.uniform(0.45, 0.8)));
        }
    }
}

// A distant hilly point of land sitting on the horizon at one side.
void drawHeadland(kit::Canvas& canvas, const Scene& scene) {
    if (scene.headlandSide == 0)
        return;
    Random random(scene.seed + 2);
    double length = photoWidth * random.uniform(0.25, 0.5), height = random.uniform(25, 70);
    double start = scene.headlandSide < 0 ? -20 : photoWidth - length;
    double phase = random.uniform(0, 2 * pi);
    cairo_t* cairo = canvas.cairo();
    cairo_move_to(cairo, start, scene.horizon + 1);
    for (int step = 0; step <= 50; ++step) {
        // Highest toward the image edge, sloping down into the sea.
        double t = step / 50.0, fromEdge = scene.headlandSide < 0 ? 1 - t : t;
        double ridge = height * std::sqrt(fromEdge) * (0.8 + 0.2 * std::sin(t * 17 + phase));
        cairo_line_to(cairo, start + t * (length + 20), scene.horizon - ridge);
    }
    cairo_line_to(cairo, start + length + 20, scene.horizon + 1);
    cairo_close_path(cairo);
    Color far = mix(scene.palette->seaFar, scene.palette->skyHorizon, 0.35);
    fillWithLinearGradient(canvas, scene.horizon - height, scene.horizon, mix(far, {0, 0, 0}, 0.15), far);
}

void drawSea(kit::Canvas& canvas, const Scene& scene) {
    cairo_rectangle(canvas.cairo(), 0, scene.horizon, photoWidth, photoHeight - scene.horizon);
    fillWithLinearGradient(canvas, scene.horizon, scene.shoreBase, scene.palette->seaFar,
                           scene.palette->seaNear);
}

// Ripples: short strokes that grow longer and thicker toward the viewer.
void drawSeaTexture(kit::Canvas& canvas, const Scene& scene) {
    Random random(scene.seed + 3);
    cairo_t* cairo = canvas.cairo();
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    double depth = scene.shoreBase + 60 - scene.horizon;
    for (int i = 0; i < 900; ++i) {
        double nearness = random.uniform(0, 1);
        nearness *= nearness;
        double y = scene.horizon + 2 + depth * nearness;
        double x = random.uniform(-50, photoWidth + 50);
        double length = 6 + 90 * nearness * random.uniform(0.4, 1);
        bool light = random.chance(0.5);
        Color color = light ? scene.palette->skyHorizon : mix(scene.palette->seaNear, {0, 0, 0}, 0.35);
        canvas.setSourceColor(withAlpha(color, random.uniform(0.08, 0.28)));
        cairo_set_line_width(cairo, 0.6 + 3.5 * nearness);
        cairo_move_to(cairo, x, y);
        cairo_curve_to(cairo, x + length / 3, y - 1 - 2 * nearness, x + 2 * length / 3, y + 1 + 2 * nearness,
                       x + length, y);
        cairo_stroke(cairo);
    }
}

// The glitter of the sun on the water below it.
void drawSunPath(kit::Canvas& canvas, const Scene& scene) {
    if (!scene.palette->sunDisc)
        return;
    Random random(scene.seed + 4);
    cairo_t* cairo = canvas.cairo();
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    double depth = scene.shoreBase - scene.horizon;
    // A low sun lays a brighter, narrower path.
    double lowness = std::clamp(1 - (scene.horizon - scene.sunY) / scene.horizon, 0.0, 1.0);
    for (int i = 0; i < 500; ++i) {
        double nearness = random.uniform(0, 1);
        double y = scene.horizon + 3 + depth * nearness * nearness;
        double spread = (scene.sunRadius + 260 * nearness) * (1.4 - 0.6 * lowness);
        double offset = (random.uniform(-1, 1) + random.uniform(-1, 1)) / 2 * spread;
        double length = (8 + 60 * nearness) * random.uniform(0.3, 1);
        double alpha = (0.25 + 0.5 * lowness) * (1 - std::abs(offset) / spread) * random.uniform(0.4, 1);
        canvas.setSourceColor(withAlpha(mix(scene.palette->sun, {1, 1, 1}, 0.4), alpha));
        cairo_set_line_width(cairo, 1 + 2.5 * nearness);
        cairo_move_to(cairo, scene.sunX + offset - length / 2, y);
        cairo_line_to(cairo, scene.sunX + offset + length / 2, y);
        cairo_stroke(cairo);
    }
}

void drawSand(kit::Canvas& canvas, const Scene& scene) {
    const Palette& palette = *scene.palette;
    cairo_t* cairo = canvas.cairo();
    double top = scene.shoreBase - 80;
    // Wet sand along the waterline mirrors a little of the sky.
    traceCurve(cairo, [&](double x) { return scene.shoreY(x) - 6; });
    cairo_line_to(cairo, photoWidth + 8, photoHeight);
    cairo_line_to(cairo, -8, photoHeight);
    cairo_close_path(cairo);
    Color wet = mix(mix(palette.sandLight, palette.sandDark, 0.6), palette.seaNear, 0.08);
    fillWithLinearGradient(canvas, top, top + 120, mix(wet, palette.skyHorizon, 0.3), wet);

    Random random(scene.seed + 5);
    double wetWidth = random.uniform(25, 60);
    Wobble edge(random, 6, 150);
    traceCurve(cairo, [&](double x) { return scene.shoreY(x) + wetWidth + edge(x); });
    cairo_line_to(cairo, photoWidth + 8, photoHeight);
    cairo_line_to(cairo, -8, photoHeight);
    cairo_close_path(cairo);
    fillWithLinearGradient(canvas, top, photoHeight, palette.sandLight,
                           mix(palette.sandLight, palette.sandDark, 0.5));
}

// Wind ripples and pebbles on the dry sand.
void drawSandTexture(kit::Canvas& canvas, const Scene& scene) {
    Random random(scene.seed + 6);
    cairo_t* cairo = canvas.cairo();
    double top = scene.shoreBase + 70;
    for (int i = 0; i < 260; ++i) {
        double y = random.uniform(top, photoHeight + 10), x = random.uniform(-40, photoWidth);
        double nearness = (y - top) / (photoHeight - top);
        double length = 30 + 140 * nearness * random.uniform(0.5, 1);
        canvas.setSourceColor(withAlpha(scene.palette->sandDark, random.uniform(0.15, 0.35)));
        cairo_set_line_width(cairo, 1 + 2 * nearness);
        cairo_move_to(cairo, x, y);
        cairo_curve_to(cairo, x + length / 3, y - 6, x + 2 * length / 3, y + 6, x + length, y - 2);
        cairo_stroke(cairo);
    }
    for (int i = 0; i < 120; ++i) {
        double y = random.uniform(top, photoHeight), x = random.uniform(0, photoWidth);
        double size = 1.5 + 5 * (y - top) / (photoHeight - top) * random.uniform(0.3, 1);
        canvas.setSourceColor(withAlpha(mix(scene.palette->sandDark, {0.2, 0.18, 0.16}, 0.5), 0.6));
        cairo_save(cairo);
        cairo_translate(cairo, x, y);
        cairo_scale(cairo, 1, 0.6);
        cairo_arc(cairo, 0, 0, size, 0, 2 * pi);
        cairo_fill(cairo);
        cairo_restore(cairo);
    }
}

// The last wave's wash over the sand, and the lines of foam behind it.
void drawSurf(kit::Canvas& canvas, const Scene& scene) {
    Random random(scene.seed + 7);
    cairo_t* cairo = canvas.cairo();
    const Color& foam = scene.palette->foam;
    Wobble washEdge(random, 10, 90);
    auto wash = [&](double x) { return scene.shoreY(x) + 14 + washEdge(x); };
    traceCurve(cairo, wash);
    for (double x = photoWidth + 8; x >= -8; x -= 8)
        cairo_line_to(cairo, x, scene.shoreY(x) - 40);
    cairo_close_path(cairo);
    canvas.setSourceColor(withAlpha(foam, 0.35));
    cairo_fill(cairo);

    cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
    canvas.setSourceColor(withAlpha(foam, 0.9));
    cairo_set_line_width(cairo, 3);
    traceCurve(cairo, wash, 4);
    cairo_stroke(cairo);
    int lines = int(random.uniform(3, 7));
    for (int line = 1; line <= lines; ++line) {
        double distance = line * random.uniform(18, 34) * (1 - line * 0.06);
        Wobble ripple(random, random.uniform(2, 5), 50);
        // Broken lines read as whitecaps rather than drawn strokes.
        double dashes[] = {random.uniform(60, 320), random.uniform(10, 90)};
        cairo_set_dash(cairo, dashes, 2, random.uniform(0, 300));
        canvas.setSourceColor(withAlpha(foam, random.uniform(0.35, 0.85)));
        cairo_set_line_width(cairo, random.uniform(1.5, 5) * (1 - line * 0.08));
        traceCurve(
            cairo, [&](double x) { return scene.shoreY(x) - distance + ripple(x); }, 4);
        cairo_stroke(cairo);
        cairo_set_dash(cairo, nullptr, 0, 0);
    }
}

void drawBirds(kit::Canvas& canvas, const Scene& scene) {
    Random random(scene.seed + 8);
    cairo_t* cairo = canvas.cairo();
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    canvas.setSourceColor(withAlpha(mix(scene.palette->skyTop, {0, 0, 0}, 0.7), 0.85));
    for (int bird = 0; bird < scene.birdCount; ++bird) {
        double x = random.uniform(100, photoWidth - 100), y = scene.horizon * random.uniform(0.15, 0.7);
        double span = random.uniform(10, 26), lift = span * random.uniform(0.2, 0.6);
        cairo_set_line_width(cairo, 1.5 + span / 12);
        cairo_move_to(cairo, x - span, y - lift);
        cairo_curve_to(cairo, x - span / 2, y - lift * 1.4, x - span / 5, y - lift / 2, x, y);
        cairo_curve_to(cairo, x + span / 5, y - lift / 2, x + span / 2, y - lift * 1.4, x + span, y - lift);
        cairo_stroke(cairo);
    }
}

// Sensor grain, coarser on the sand; it also keeps smooth gradients from banding in the JPEG. A tile of
// grain whose sides are primes repeats too seldom to show.
void drawGrain(kit::Canvas& canvas, const Scene& scene) {
    constexpr int tileWidth = 509, tileHeight = 383;
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tileWidth, tileHeight);
    std::uint8_t* rows = cairo_image_surface_get_data(tile);
    int stride = cairo_image_surface_get_stride(tile);
    std::uint32_t state = scene.seed | 1;
    for (int y = 0; y < tileHeight; ++y) {
        auto* pixel = reinterpret_cast<std::uint32_t*>(rows + std::size_t(y) * stride);
        for (int x = 0; x < tileWidth; ++x) {
            state ^= state << 13, state ^= state >> 17, state ^= state << 5;
            // Premultiplied white or black at a small opacity: grey, so the byte order does not matter.
            std::uint32_t alpha = state % 20, grey = state & 0x100 ? alpha : 0;
            pixel[x] = alpha << 24 | grey << 16 | grey << 8 | grey;
        }
    }
    cairo_surface_mark_dirty(tile);

    cairo_t* cairo = canvas.cairo();
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_set_source(cairo, pattern);
    cairo_paint(cairo);
    cairo_rectangle(cairo, 0, scene.shoreBase + 40, photoWidth, photoHeight);
    cairo_fill(cairo);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(tile);
}

kit::ImagePtr paintBeach(int number, const SoftShapes& shapes) {
    Scene scene = makeScene(number);
    kit::Bytes pixels(std::size_t(photoWidth) * photoHeight * 4);
    {
        kit::Canvas canvas(pixels.data(), photoWidth, photoHeight);
        drawSky(canvas, scene);
        drawSun(canvas, scene, shapes);
        drawClouds(canvas, scene, shapes);
        drawBirds(canvas, scene);
        drawHeadland(canvas, scene);
        drawSea(canvas, scene);
        drawSeaTexture(canvas, scene);
        drawSunPath(canvas, scene);
        drawSand(canvas, scene);
        drawSandTexture(canvas, scene);
        drawSurf(canvas, scene);
        shapes.drawVignette(canvas);
        drawGrain(canvas, scene);
        canvas.flush();
    }
    return kit::Image::create(photoWidth, photoHeight, std::move(pixels));
}

std::string photoName(int number) {
    return std::string("Beach") + (number < 10 ? "0" : "") + std::to_string(number) + ".jpg";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_photos OUTDIR\n");
        return 2;
    }
    std::string folder = argv[1];
    SoftShapes shapes;
    for (int number = 1; number <= photoCount; ++number) {
        auto jpeg = kit::encodeJpeg(*paintBeach(number, shapes), photoQuality);
        std::string path = folder + "/" + photoName(number);
        auto written = jpeg ? kit::writeFileAtomically(path, jpeg.value()) : kit::Result<void>(jpeg.error());
        if (!written) {
            std::fprintf(stderr, "make_demo_photos: %s: %s\n", path.c_str(),
                         written.error().describe().c_str());
            return 1;
        }
    }
    return 0;
}
