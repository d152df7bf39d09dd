#include "kit/graphics/Font.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <pango/pangocairo.h>
#include <utility>

namespace kit {

namespace {

constexpr const char* familyName = "DejaVu Sans";
constexpr double minimumSize = 1;
constexpr double maximumSize = 1000;

struct FontEntry {
    PangoFontDescription* description = nullptr;
    double ascent = 0;
    double lineHeight = 0;
};

PangoContext* makeContext() {
    // Pango keeps one default font map per thread for the thread's life; contexts made from it share
    // its fonts and glyph caches.
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    // Unhinted outlines and metrics: glyph advances then scale linearly, so text measured once lays out
    // the same at scale 1 and 2 and on every machine with the same fonts. At 2x hinting adds little.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    // Sizes are given as absolute sizes in units; 72 dpi makes any size in points mean the same.
    pango_cairo_context_set_resolution(context, 72);
    // Rounding would snap glyphs to whole units, which are two pixels apart at 2x.
    pango_context_set_round_glyph_positions(context, FALSE);
    // Line breaking and font fallback follow the language; fixing it keeps them independent of the locale.
    pango_context_set_language(context, pango_language_from_string("en"));
    return context;
}

/// The Pango objects of one thread: Pango's contexts and font maps must not be shared between threads.
class FontCache {
public:
    static FontCache& forThisThread() {
        thread_local FontCache cache;
        return cache;
    }

    ~FontCache() {
        for (auto& [key, entry] : m_entries)
            pango_font_description_free(entry.description);
        g_object_unref(m_context);
    }

    PangoContext* context() const { return m_context; }

    const FontEntry& entry(double size, bool bold) {
        auto [position, inserted] = m_entries.try_emplace({size, bold});
        if (inserted)
            position->second = makeEntry(size, bold);
        return position->second;
    }

private:
    FontCache() : m_context(makeContext()) {}

    FontEntry makeEntry(double size, bool bold) const {
        FontEntry entry;
        entry.description = pango_font_description_new();
        pango_font_description_set_family_static(entry.description, familyName);
        pango_font_description_set_weight(entry.description, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_absolute_size(entry.description, size * PANGO_SCALE);

        // An empty line has the font's own height, the same as every line set in it.
        PangoLayout* layout = pango_layout_new(m_context);
        pango_layout_set_font_description(layout, entry.description);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        entry.lineHeight = double(logical.height) / PANGO_SCALE;
        entry.ascent = double(pango_layout_get_baseline(layout)) / PANGO_SCALE;
        g_object_unref(layout);
        return entry;
    }

    PangoContext* m_context = nullptr;
    std::map<std::pair<double, bool>, FontEntry> m_entries;
};

} // namespace

Font::Font(double size, bool bold)
    : m_size(std::isnan(size) ? minimumSize : std::clamp(size, minimumSize, maximumSize)), m_bold(bold) {}

Font Font::system(double size) {
    return Font(size, false);
}

Font Font::boldSystem(double size) {
    return Font(size, true);
}

double Font::ascent() const {
    return FontCache::forThisThread().entry(m_size, m_bold).ascent;
}

double Font::descent() const {
    return lineHeight() - ascent();
}

double Font::lineHeight() const {
    return FontCache::forThisThread().entry(m_size, m_bold).lineHeight;
}

const PangoFontDescription* Font::pangoDescription() const {
    return FontCache::forThisThread().entry(m_size, m_bold).description;
}

PangoContext* Font::pangoContext() {
    return FontCache::forThisThread().context();
}

} // namespace kit
