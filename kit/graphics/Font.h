#pragma once

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;

namespace kit {

/// The system font, DejaVu Sans, regular or bold, at a size in points. One point is one unit of the
/// interface's coordinate space, whatever scale the text is finally drawn at.
///
/// A font is a small value; the Pango objects behind it are made once per thread and kept for the
/// thread's life, so fonts may be measured on any thread (the interface measures on the main thread).
class Font {
public:
    /// Sizes that are not a number or lie outside 1...1000 points are clamped into that range.
    static Font system(double size);
    static Font boldSystem(double size);

    double size() const { return m_size; }
    bool isBold() const { return m_bold; }

    /// From the top of a line to its baseline.
    double ascent() const;
    /// From the baseline to the bottom of a line.
    double descent() const;
    /// The height of one line: ascent plus descent. Lines of text follow each other at this distance.
    double lineHeight() const;

    bool operator==(const Font&) const = default;

    /// Pango's description of this font, owned by the calling thread's cache.
    const PangoFontDescription* pangoDescription() const;
    /// The Pango context that sets text on the calling thread: sizes are in interface units and
    /// glyph positions are neither hinted nor rounded, so measurements do not depend on the scale
    /// the text is drawn at. Owned by the calling thread's cache.
    static PangoContext* pangoContext();

private:
    Font(double size, bool bold);

    double m_size = 12;
    bool m_bold = false;
};

} // namespace kit
