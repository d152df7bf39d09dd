// Draws every interface image the screens load: make_interface_images OUTDIR writes NAME.png and
// NAME@2x.png for each. Every picture is drawn in points and scaled, so both files show one drawing.

#include "kit/foundation/Files.h"
#include "kit/graphics/RoundedRect.h"

#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;

struct Rgb {
    double red, green, blue;
};

using Drawing = std::function<void(cairo_t*)>;

struct InterfaceImage {
    std::string name;
    double width, height; // points
    Drawing draw;
};

// Shapes and inks shared by the drawings.

void setColor(cairo_t* cr, Rgb color, double alpha = 1) {
    // Passes the three channels straight to cairo, so they use cairo's scale where 0 is none and 1
    // is full; alpha defaults to opaque.
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, alpha);
}

void setWhite(cairo_t* cr, double alpha = 1) {
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
}

// An equal mix of the three channels, so grey(0.30) is a dark grey and grey(1) is white.
Rgb grey(double level) {
    return {level, level, level};
}

// Multiplies every channel by one factor; fillGlossy uses factors above 1 to lighten the start of
// each gradient.
Rgb scaled(Rgb color, double factor) {
    return {color.red * factor, color.green * factor, color.blue * factor};
}

void circle(cairo_t* cr, double x, double y, double radius) {
    // Starts a new sub-path so the arc is not joined by a straight segment to the current point;
    // the full 0 to 2π sweep closes the circle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, radius, 0, 2 * pi);
}

// Adds an open segment to the current path without stroking it, so callers can gather several
// segments and stroke them together.
void line(cairo_t* cr, double x1, double y1, double x2, double y2) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
}

// Line art is stroked with round ends so that it reads the same at both scales.
void strokeWhite(cairo_t* cr, double width, double alpha = 1) {
    // The width, caps and joins stay set on the context after the stroke, so later strokes in the
    // same drawing inherit them unless they reset them.
    setWhite(cr, alpha);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void fillWhite(cairo_t* cr, double alpha = 1) {
    setWhite(cr, alpha);
    cairo_fill(cr);
}

// A vertical gradient from top to bottom over [y, y + height], used as the current source.
void setVerticalGradient(cairo_t* cr, double y, double height, Rgb top, Rgb bottom) {
    // The gradient runs along y only, so every column of a shape filled with it is the same; the x
    // range of the shape does not matter.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y, 0, y + height);
    cairo_pattern_add_color_stop_rgb(gradient, 0, top.red, top.green, top.blue);
    cairo_pattern_add_color_stop_rgb(gradient, 1, bottom.red, bottom.green, bottom.blue);
    cairo_set_source(cr, gradient);
    // cairo_set_source holds its own reference to the pattern, so releasing ours here leaves the
    // source valid until it is replaced.
    cairo_pattern_destroy(gradient);
}

// The glossy look of bars and buttons: a lighter upper half over a darker lower half.
void fillGlossy(cairo_t* cr, double width, double height, Rgb top, Rgb bottom) {
    // The split is rounded to a whole point so the seam lands on a pixel edge at both scales: 44
    // gives 22 and 24 gives 12.
    double middle = std::round(height / 2);
    // Each half brightens from a lighter start down to the given colour; with grey(0.30) on top,
    // the upper half runs from 0.336 at the top edge to 0.30 at the middle.
    setVerticalGradient(cr, 0, middle, scaled(top, 1.12), top);
    cairo_rectangle(cr, 0, 0, width, middle);
    cairo_fill(cr);
    setVerticalGradient(cr, middle, height - middle, scaled(bottom, 1.15), bottom);
    cairo_rectangle(cr, 0, middle, width, height - middle);
    cairo_fill(cr);
}

// Bold text whose capitals are centred on centreY; metrics are unhinted so both scales lay out alike.
void showWord(cairo_t* cr, const char* word, double x, double centreY, double size, Rgb color = {1, 1, 1}) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t capital;
    cairo_text_extents(cr, "H", &capital);
    // y_bearing of a capital H is negative, the height above the baseline, so subtracting half of
    // it drops the baseline by half a cap height; a cap height of 14 puts the baseline at centreY
    // + 7.
    double baseline = centreY - capital.y_bearing / 2;
    // The shadow is drawn first, 40% black and one point lower, so the coloured word drawn next
    // sits over it.
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    cairo_move_to(cr, x, baseline + 1);
    cairo_show_text(cr, word);
    setColor(cr, color);
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, word);
}

// Backgrounds and bars.

void drawGradient(cairo_t* cr) {
    // The gradient spans the full 320-point height, from a bluish dark grey at the top to near
    // black at the bottom.
    setVerticalGradient(cr, 0, 320, {0.29, 0.30, 0.33}, {0.07, 0.07, 0.08});
    cairo_paint(cr);
}

void drawStatusBar(cairo_t* cr) {
    fillGlossy(cr, 440, 44, grey(0.30), grey(0.15));
    // A faint light line along the top edge and a darker line along the bottom edge give the bar
    // its edges.
    setWhite(cr, 0.22);
    cairo_rectangle(cr, 0, 0, 440, 1);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    cairo_rectangle(cr, 0, 43, 440, 1);
    cairo_fill(cr);
}

// The square button is stretched between caps three points wide, so its middle must not vary
// horizontally: only the vertical gradient, the border and the rounded ends.
void drawSquareButton(cairo_t* cr, Rgb top, Rgb bottom) {
    constexpr double width = 7, height = 24, radius = 3;
    // The rounded path is built first and clipped to, so the glossy fill and the highlight line
    // stay inside the rounded corners.
    kit::addRoundedRect(cr, kit::Rect(0, 0, width, height), radius);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    fillGlossy(cr, width, height, top, bottom);
    setWhite(cr, 0.35);
    cairo_rectangle(cr, 0, 1, width, 1);
    cairo_fill(cr);
    cairo_restore(cr);
    // cairo_save and cairo_restore do not save the path, so any path still current is cleared
    // before the border outline is built.
    cairo_new_path(cr);
    // The outline is inset by half a point so a 1-point stroke covers exactly 0 to 7 across and 0
    // to 24 down, falling on whole pixels at scale 1.
    kit::addRoundedRect(cr, kit::Rect(0.5, 0.5, width - 1, height - 1), radius - 0.5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// Row accessories, drawn into 13 x 13.

void drawDisclosure(cairo_t* cr) {
    // A chevron pointing right, from (4.5, 2.5) to the tip at (9, 6.5) and back to (4.5, 10.5),
    // stroked round at 90% white.
    cairo_move_to(cr, 4.5, 2.5);
    cairo_line_to(cr, 9, 6.5);
    cairo_line_to(cr, 4.5, 10.5);
    strokeWhite(cr, 2.2, 0.9);
}

void drawAdd(cairo_t* cr) {
    circle(cr, 6.5, 6.5, 6.5);
    // The gradient spans the whole 13-point cell, so the green disc darkens from top to bottom.
    setVerticalGradient(cr, 0, 13, {0.38, 0.78, 0.42}, {0.12, 0.48, 0.20});
    cairo_fill(cr);
    line(cr, 6.5, 3.2, 6.5, 9.8);
    line(cr, 3.2, 6.5, 9.8, 6.5);
    setWhite(cr);
    cairo_set_line_width(cr, 1.8);
    // Butt caps make the arms end exactly at 3.2 and 9.8, 3.3 points from the centre on each side.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_stroke(cr);
}

// Home-screen row icons: white line art centred in the 44-point square at a row's left end.

void drawCamera(cairo_t* cr) {
    // The body and the raised top with the lens ring are gathered into one path and stroked
    // together; the lens centre and the small light dot are then filled.
    kit::addRoundedRect(cr, kit::Rect(9, 15, 26, 18), 3);
    cairo_move_to(cr, 16, 15);
    cairo_line_to(cr, 18, 11.5);
    cairo_line_to(cr, 26, 11.5);
    cairo_line_to(cr, 28, 15);
    circle(cr, 22, 24, 5.5);
    strokeWhite(cr, 2);
    circle(cr, 22, 24, 2.2);
    circle(cr, 30.5, 19, 1.2);
    fillWhite(cr);
}

void drawGallery(cairo_t* cr) {
    // The picture behind shows only its top and right edges.
    cairo_move_to(cr, 14, 12);
    cairo_line_to(cr, 34, 12);
    cairo_line_to(cr, 34, 27);
    strokeWhite(cr, 1.6, 0.6);
    // The front picture is drawn after the back edges, so its stroke overlaps where they meet.
    kit::addRoundedRect(cr, kit::Rect(9, 16, 22, 17), 1.5);
    strokeWhite(cr, 2);
    cairo_move_to(cr, 10, 32);
    cairo_line_to(cr, 16, 24);
    cairo_line_to(cr, 20, 28);
    cairo_line_to(cr, 24, 23);
    cairo_line_to(cr, 30, 32);
    // Closing back to (10, 32) fills the hill shape along the bottom of the frame.
    cairo_close_path(cr);
    fillWhite(cr, 0.85);
    circle(cr, 25.5, 20.5, 1.8);
    fillWhite(cr);
}

void drawRoll(cairo_t* cr) {
    kit::addRoundedRect(cr, kit::Rect(8, 13, 28, 18), 2);
    strokeWhite(cr, 2);
    for (int hole = 0; hole < 6; ++hole) {
        // The six holes step 4.3 points, so the last one starts at 10.5 + 5 × 4.3 = 32 and ends at
        // 34, inside the 8 to 36 frame; each x gets a hole near the top and one near the bottom.
        double x = 10.5 + hole * 4.3;
        cairo_rectangle(cr, x, 15, 2, 2);
        cairo_rectangle(cr, x, 27, 2, 2);
    }
    fillWhite(cr, 0.85);
    // Two frames sit side by side between the rows of holes and are stroked thinner than the
    // outline.
    cairo_rectangle(cr, 13, 19.5, 8, 5);
    cairo_rectangle(cr, 23, 19.5, 8, 5);
    strokeWhite(cr, 1.3, 0.85);
}

void drawSettings(cairo_t* cr) {
    constexpr int teeth = 8;
    constexpr double centreX = 22, centreY = 22, outer = 12, inner = 8.8;
    // Adds a line to the point at a given radius and angle around the centre; on an empty sub-path
    // the first call only sets the starting point.
    auto point = [&](double radius, double angle) {
        cairo_line_to(cr, centreX + radius * std::cos(angle), centreY + radius * std::sin(angle));
    };
    // With 8 teeth the step is π/4; each tooth rises from the inner radius at ±0.32 steps to a
    // flat top at ±0.17 steps, and the inner points join neighbouring teeth.
    double step = 2 * pi / teeth;
    cairo_new_sub_path(cr);
    for (int tooth = 0; tooth < teeth; ++tooth) {
        double angle = tooth * step;
        point(inner, angle - step * 0.32);
        point(outer, angle - step * 0.17);
        point(outer, angle + step * 0.17);
        point(inner, angle + step * 0.32);
    }
    cairo_close_path(cr);
    circle(cr, centreX, centreY, 4);
    // Even-odd filling turns the radius-4 circle into a hole in the gear instead of filling it
    // over.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    fillWhite(cr);
}

void drawTrash(cairo_t* cr) {
    // Lid, handle and can body are stroked together at 2 points; the three inner ribs follow at
    // 1.5 points and 80% white.
    line(cr, 11, 13.5, 33, 13.5);
    cairo_move_to(cr, 18.5, 13.5);
    cairo_line_to(cr, 19.5, 10.5);
    cairo_line_to(cr, 24.5, 10.5);
    cairo_line_to(cr, 25.5, 13.5);
    cairo_move_to(cr, 13.5, 16.5);
    cairo_line_to(cr, 15, 34);
    cairo_line_to(cr, 29, 34);
    cairo_line_to(cr, 30.5, 16.5);
    strokeWhite(cr, 2);
    for (double x : {18.5, 22.0, 25.5})
        line(cr, x, 19, x, 30.5);
    strokeWhite(cr, 1.5, 0.8);
}

// The inspector header's undo control, 30 x 17; mirrored it means redo, so its arrow points left.
void drawUndo(cairo_t* cr) {
    // Radius 8 on a 16-point-high rectangle leaves almost no straight side, so the control reads
    // as a pill.
    kit::addRoundedRect(cr, kit::Rect(0.5, 0.5, 29, 16), 8);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    // The dark fill keeps the path so the same outline is stroked in translucent white.
    cairo_fill_preserve(cr);
    strokeWhite(cr, 1, 0.6);
    cairo_move_to(cr, 11, 7);
    cairo_line_to(cr, 18, 7);
    // From the top at (18, 7) the half circle sweeps clockwise through the right side to (18,
    // 13.5), turning the shaft back towards x = 14.
    cairo_arc(cr, 18, 10.25, 3.25, -pi / 2, pi / 2);
    cairo_line_to(cr, 14, 13.5);
    strokeWhite(cr, 1.6);
    // The head is a filled triangle whose tip at (6.5, 7) meets the shaft's start, so the arrow
    // points left.
    cairo_move_to(cr, 6.5, 7);
    cairo_line_to(cr, 11.5, 3.5);
    cairo_line_to(cr, 11.5, 10.5);
    cairo_close_path(cr);
    fillWhite(cr);
}

// Tab icons, 30 x 30: solid white shapes, since a tab bar uses only their coverage.

void drawAdjustTab(cairo_t* cr) {
    // Knob x positions per row; the rows are 7.5 points apart at y 7.5, 15 and 22.5.
    const double knobs[] = {10, 20, 14};
    for (int row = 0; row < 3; ++row) {
        double y = 7.5 + row * 7.5;
        line(cr, 4, y, 26, y);
        // Each track is stroked before its knob is filled, so the knob covers the track.
        strokeWhite(cr, 2);
        circle(cr, knobs[row], y, 3.2);
        fillWhite(cr);
    }
}

void drawCropTab(cairo_t* cr) {
    // Two L shapes, each 18 points long per arm, overlap in the centre like a crop frame.
    cairo_move_to(cr, 9, 3);
    cairo_line_to(cr, 9, 21);
    cairo_line_to(cr, 27, 21);
    cairo_move_to(cr, 3, 9);
    cairo_line_to(cr, 21, 9);
    cairo_line_to(cr, 21, 27);
    strokeWhite(cr, 2.6);
}

void drawSendTab(cairo_t* cr) {
    // An open tray of three sides with a shaft rising from 20 up to 8; the filled triangle from y
    // 3 to 10 is the head.
    cairo_move_to(cr, 5, 16);
    cairo_line_to(cr, 5, 25);
    cairo_line_to(cr, 25, 25);
    cairo_line_to(cr, 25, 16);
    line(cr, 15, 20, 15, 8);
    strokeWhite(cr, 2.6);
    cairo_move_to(cr, 15, 3);
    cairo_line_to(cr, 21, 10);
    cairo_line_to(cr, 9, 10);
    cairo_close_path(cr);
    fillWhite(cr);
}

void drawPhotoTab(cairo_t* cr) {
    kit::addRoundedRect(cr, kit::Rect(3, 6, 24, 18), 2);
    kit::addRoundedRect(cr, kit::Rect(5.5, 8.5, 19, 13), 0.5);
    // Even-odd makes the inner rectangle a window in the outer one, leaving a frame.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    fillWhite(cr);
    // Put back so the hill and sun that follow are filled with the default rule.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_move_to(cr, 5.5, 21.5);
    cairo_line_to(cr, 11, 14);
    cairo_line_to(cr, 15, 18);
    cairo_line_to(cr, 18.5, 13.5);
    cairo_line_to(cr, 24.5, 21.5);
    cairo_close_path(cr);
    circle(cr, 20.5, 11.5, 1.6);
    fillWhite(cr);
}

void drawOptionsTab(cairo_t* cr) {
    for (int row = 0; row < 3; ++row) {
        // Rows at y 8, 15 and 22, each a dot at x 6 and a line from x 11 to 26.
        double y = 8 + row * 7;
        circle(cr, 6, y, 2.2);
        fillWhite(cr);
        line(cr, 11, y, 26, y);
        strokeWhite(cr, 2.4);
    }
}

void drawOrganizeTab(cairo_t* cr) {
    kit::addRoundedRect(cr, kit::Rect(4, 4, 9, 9), 1.5);
    kit::addRoundedRect(cr, kit::Rect(16, 4, 9, 9), 1.5);
    kit::addRoundedRect(cr, kit::Rect(4, 16, 9, 9), 1.5);
    fillWhite(cr);
    // The fourth photo is on its way elsewhere.
    cairo_save(cr);
    // The fourth square is moved to its centre and tilted 0.3 radians, then drawn around the
    // origin as an outline.
    cairo_translate(cr, 21.5, 21.5);
    cairo_rotate(cr, 0.3);
    kit::addRoundedRect(cr, kit::Rect(-4.5, -4.5, 9, 9), 1.5);
    strokeWhite(cr, 1.6);
    // Restoring also returns the context to unrotated space for anything drawn after.
    cairo_restore(cr);
}

// Slider end images, 21 x 21: each pair shows the two ends of one value.

constexpr double sliderCentre = 10.5;

void drawFocus(cairo_t* cr, bool sharp) {
    // The sharp end is a solid core inside a crisp ring; the soft end is a radial fade.
    if (sharp) {
        circle(cr, sliderCentre, sliderCentre, 3.5);
        fillWhite(cr);
        circle(cr, sliderCentre, sliderCentre, 7.5);
        strokeWhite(cr, 1.5);
        return;
    }
    // The fade is opaque near the centre, still 80% at 35% of the radius, and clear at 9.5, the
    // same radius as the filled disc.
    cairo_pattern_t* blur =
        cairo_pattern_create_radial(sliderCentre, sliderCentre, 0, sliderCentre, sliderCentre, 9.5);
    cairo_pattern_add_color_stop_rgba(blur, 0, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(blur, 0.35, 1, 1, 1, 0.8);
    cairo_pattern_add_color_stop_rgba(blur, 1, 1, 1, 1, 0);
    cairo_set_source(cr, blur);
    cairo_pattern_destroy(blur);
    circle(cr, sliderCentre, sliderCentre, 9.5);
    cairo_fill(cr);
}

void drawNoise(cairo_t* cr, bool more) {
    circle(cr, sliderCentre, sliderCentre, 8);
    if (!more) {
        fillWhite(cr, 0.85);
        return;
    }
    // The ring is stroked first, which consumes its path before the dots are added.
    strokeWhite(cr, 1.2, 0.8);
    // A fixed scatter, so that every build draws the same grain.
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column) {
            // Each jitter is a value from -2 to 2 times 0.35; for row 1, column 2 the x jitter is
            // ((7 + 6) % 5 - 2) × 0.35 = 0.35 and the y jitter is 0, giving a dot at (10.85, 7.5).
            double jitterX = ((row * 7 + column * 3) % 5 - 2) * 0.35;
            double jitterY = ((row * 2 + column * 5) % 5 - 2) * 0.35;
            double x = 4.5 + column * 3 + jitterX, y = 4.5 + row * 3 + jitterY;
            // Only dots within 6.5 of the centre are kept; the corner dot at (3.8, 3.8) is about
            // 9.5 away and is left out.
            if (std::hypot(x - sliderCentre, y - sliderCentre) < 6.5)
                circle(cr, x, y, 0.85);
        }
    }
    fillWhite(cr);
}

// A disc split into a left and a right half of two greys.
void drawContrast(cairo_t* cr, double left, double right) {
    cairo_save(cr);
    circle(cr, sliderCentre, sliderCentre, 8);
    // Clipping to the disc lets two plain rectangles, each 10.5 points wide, paint the two halves.
    cairo_clip(cr);
    setColor(cr, grey(left));
    cairo_rectangle(cr, 0, 0, sliderCentre, 21);
    cairo_fill(cr);
    setColor(cr, grey(right));
    cairo_rectangle(cr, sliderCentre, 0, sliderCentre, 21);
    cairo_fill(cr);
    // The clip is lifted before the ring is stroked, so the whole stroke width shows and not just
    // its inner half.
    cairo_restore(cr);
    circle(cr, sliderCentre, sliderCentre, 8);
    strokeWhite(cr, 1.2, 0.9);
}

void drawSun(cairo_t* cr, Rgb color, double disc, double rayFrom, double rayTo, double alpha) {
    circle(cr, sliderCentre, sliderCentre, disc);
    setColor(cr, color, alpha);
    cairo_fill(cr);
    // Eight rays at π/4 apart run from rayFrom to rayTo; the brightness-less sun has short rays
    // from 5 to 6.5, the brighter one runs from 6.5 to 9.5.
    for (int ray = 0; ray < 8; ++ray) {
        double angle = ray * pi / 4;
        line(cr, sliderCentre + rayFrom * std::cos(angle), sliderCentre + rayFrom * std::sin(angle),
             sliderCentre + rayTo * std::cos(angle), sliderCentre + rayTo * std::sin(angle));
    }
    setColor(cr, color, alpha);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// A tone square: the upper half stands for the highlights, the lower half for the shadows.
void drawTones(cairo_t* cr, double highlights, double shadows) {
    // Two 16 × 8 halves meet at y 10.5, and one 16 × 16 outline is drawn around both.
    setColor(cr, grey(highlights));
    cairo_rectangle(cr, 2.5, 2.5, 16, 8);
    cairo_fill(cr);
    setColor(cr, grey(shadows));
    cairo_rectangle(cr, 2.5, 10.5, 16, 8);
    cairo_fill(cr);
    cairo_rectangle(cr, 2.5, 2.5, 16, 16);
    strokeWhite(cr, 1, 0.9);
}

void drawSnowflake(cairo_t* cr) {
    const Rgb ice = {0.55, 0.78, 1.0};
    for (int arm = 0; arm < 6; ++arm) {
        // Each arm is built in a rotated space; path points are fixed when they are added, so
        // after cairo_restore the path keeps every arm and one stroke draws all six.
        cairo_save(cr);
        cairo_translate(cr, sliderCentre, sliderCentre);
        cairo_rotate(cr, arm * pi / 3);
        // A spoke of 8.5 points with a pair of short branches from 5.5 out.
        line(cr, 0, 0, 0, -8.5);
        line(cr, 0, -5.5, -2.2, -7.5);
        line(cr, 0, -5.5, 2.2, -7.5);
        cairo_restore(cr);
    }
    setColor(cr, ice);
    cairo_set_line_width(cr, 1.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// A full disc stands for more of a colour, a faint ring for less.
void drawChannel(cairo_t* cr, Rgb color, bool more) {
    circle(cr, sliderCentre, sliderCentre, 7.5);
    // The full disc is ringed in white; the lesser form fills at 25% and strokes its edge at 80%
    // in the colour itself.
    if (more) {
        setColor(cr, color);
        cairo_fill_preserve(cr);
        strokeWhite(cr, 1.2, 0.9);
    } else {
        setColor(cr, color, 0.25);
        cairo_fill_preserve(cr);
        setColor(cr, color, 0.8);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

// Send-screen rows, 45 points high and the width of the row: the destination's mark and name and an
// arrow on a clear ground, so that the row's own box shows through, dark or blue while chosen.

constexpr double bandWidth = 222, bandHeight = 45;
// The mark is centred 23 points from the row's left end and the name starts at 44, so every row
// lines up.
constexpr double markCentreX = 23, nameX = 44;
// The services' own colours, lightened to read on the dark rows.
constexpr Rgb facebookBlue{0.47, 0.60, 0.95}, flickrBlue{0.25, 0.58, 1.0}, flickrPink{1.0, 0.30, 0.65},
    tumblrSlate{0.45, 0.62, 0.90};

// An arrow leaving at the row's right end: this row sends the photo.
void drawSendArrow(cairo_t* cr) {
    // A shaft from 192 to 204 along the row's middle at 22.5, with a chevron whose tip is at
    // 204.5.
    line(cr, 192, 22.5, 204, 22.5);
    cairo_move_to(cr, 199, 17);
    cairo_line_to(cr, 204.5, 22.5);
    cairo_line_to(cr, 199, 28);
    strokeWhite(cr, 2.2, 0.7);
}

// The coloured counterpart of strokeWhite for the marks, with the same round caps and joins.
void strokeColor(cairo_t* cr, Rgb color, double width) {
    setColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Two friends, one behind the other.
void drawFriendsMark(cairo_t* cr, Rgb color) {
    // The friend behind is drawn first at 60% so the front friend at full strength covers the
    // overlap.
    for (auto [x, y, alpha] : {std::tuple{27.5, 17.5, 0.6}, std::tuple{19.5, 20.0, 1.0}}) {
        circle(cr, x, y, 4.2);
        setColor(cr, color, alpha);
        cairo_fill(cr);
        // A new sub-path keeps the shoulders apart from the head; the arc from π to 2π is the
        // upper half of a circle 13 below the head, and closing it gives a flat base.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y + 13, 7.5, pi, 2 * pi);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

// A framed picture of a hill under a sun.
void drawPictureMark(cairo_t* cr, Rgb frame, Rgb sun) {
    // A 24 × 22 frame centred on the mark's centre, with a hill closed along its lower edge and a
    // sun in its upper right.
    kit::addRoundedRect(cr, kit::Rect(markCentreX - 12, 11.5, 24, 22), 3);
    strokeColor(cr, frame, 1.8);
    cairo_move_to(cr, markCentreX - 10, 31);
    cairo_line_to(cr, markCentreX - 3, 22);
    cairo_line_to(cr, markCentreX + 2, 27);
    cairo_line_to(cr, markCentreX + 5, 24);
    cairo_line_to(cr, markCentreX + 10, 31);
    cairo_close_path(cr);
    setColor(cr, frame);
    cairo_fill(cr);
    circle(cr, markCentreX + 5, 17.5, 2.6);
    setColor(cr, sun);
    cairo_fill(cr);
}

// A page of writing.
void drawPostMark(cairo_t* cr, Rgb color) {
    kit::addRoundedRect(cr, kit::Rect(markCentreX - 9, 9.5, 18, 26), 2.5);
    strokeColor(cr, color, 1.8);
    for (double y : {16.0, 21.0, 26.0})
        line(cr, markCentreX - 5, y, markCentreX + (y > 25 ? 1 : 5), y);
    strokeColor(cr, color, 1.6);
}

// The name and mark are copied into the returned drawing, which is called later from writeImage;
// the name is drawn in the row's colour at size 20.
Drawing serviceRow(const char* name, Rgb color, std::function<void(cairo_t*)> mark) {
    return [=](cairo_t* cr) {
        mark(cr);
        showWord(cr, name, nameX, bandHeight / 2, 20, color);
        drawSendArrow(cr);
    };
}

// A generic handheld outline; the music player is slimmer, has no earpiece and shows a note.
Drawing deviceRow(bool musicPlayer) {
    return [musicPlayer](cairo_t* cr) {
        // Both outlines are centred on x = 23, the mark's centre: 15.5 + 15/2 and 14.5 + 17/2 both
        // give 23.
        double x = musicPlayer ? 15.5 : 14.5, width = musicPlayer ? 15 : 17;
        kit::addRoundedRect(cr, kit::Rect(x, 5.5, width, 34), 3.5);
        strokeWhite(cr, 1.5);
        // The screen is inset 2.5 points each side, and the home button is a small ring near the
        // bottom.
        cairo_rectangle(cr, x + 2.5, 10.5, width - 5, 22);
        strokeWhite(cr, 1, 0.7);
        circle(cr, x + width / 2, 36, 1.5);
        strokeWhite(cr, 1, 0.8);
        if (musicPlayer) {
            circle(cr, 21.5, 24.5, 1.8);
            fillWhite(cr);
            cairo_move_to(cr, 23.2, 24.5);
            cairo_line_to(cr, 23.2, 16);
            cairo_line_to(cr, 26, 17.5);
            strokeWhite(cr, 1.1);
        } else {
            line(cr, x + width / 2 - 2.5, 8, x + width / 2 + 2.5, 8);
            strokeWhite(cr, 1, 0.8);
        }
        showWord(cr, "Saved Photos", nameX, bandHeight / 2, 17);
        drawSendArrow(cr);
    };
}

std::vector<InterfaceImage> interfaceImages() {
    // Each entry gives the file name, the size in points and the drawing; the size sets the pixel
    // size at each scale.
    std::vector<InterfaceImage> images = {
        {"gradient", 480, 320, drawGradient},
        {"statusbar", 440, 44, drawStatusBar},
        {"square-button-gray", 7, 24, [](cairo_t* cr) { drawSquareButton(cr, grey(0.54), grey(0.36)); }},
        {"square-button-gray-dark", 7, 24, [](cairo_t* cr) { drawSquareButton(cr, grey(0.30), grey(0.17)); }},
        {"disclosure-accessory", 13, 13, drawDisclosure},
        {"add-accessory", 13, 13, drawAdd},
        {"camera", 44, 44, drawCamera},
        {"gallery", 44, 44, drawGallery},
        {"roll", 44, 44, drawRoll},
        {"settings", 44, 44, drawSettings},
        {"trash", 44, 44, drawTrash},
        {"undo", 30, 17, drawUndo},
        {"tab-adjust", 30, 30, drawAdjustTab},
        {"tab-crop", 30, 30, drawCropTab},
        {"tab-send", 30, 30, drawSendTab},
        {"tab-photo", 30, 30, drawPhotoTab},
        {"tab-options", 30, 30, drawOptionsTab},
        {"tab-organize", 30, 30, drawOrganizeTab},
        {"flickr", bandWidth, bandHeight,
         serviceRow("Flickr", flickrBlue, [](cairo_t* cr) { drawPictureMark(cr, flickrBlue, flickrPink); })},
        {"facebook", bandWidth, bandHeight,
         serviceRow("Facebook", facebookBlue, [](cairo_t* cr) { drawFriendsMark(cr, facebookBlue); })},
        {"tumblr", bandWidth, bandHeight,
         serviceRow("Tumblr", tumblrSlate, [](cairo_t* cr) { drawPostMark(cr, tumblrSlate); })},
        {"iphonetarget", bandWidth, bandHeight, deviceRow(false)},
        {"ipodtarget", bandWidth, bandHeight, deviceRow(true)},
    };
    // Every slider end is 21 × 21, so only the name and the drawing change between entries.
    auto slider = [&](std::string name, Drawing draw) {
        images.push_back({std::move(name), 21, 21, std::move(draw)});
    };
    slider("focusSoft", [](cairo_t* cr) { drawFocus(cr, false); });
    slider("focusSharp", [](cairo_t* cr) { drawFocus(cr, true); });
    slider("noiseLess", [](cairo_t* cr) { drawNoise(cr, false); });
    slider("noiseMore", [](cairo_t* cr) { drawNoise(cr, true); });
    slider("contrastLess", [](cairo_t* cr) { drawContrast(cr, 0.45, 0.65); });
    slider("contrastMore", [](cairo_t* cr) { drawContrast(cr, 0.0, 1.0); });
    slider("brightnessLess", [](cairo_t* cr) { drawSun(cr, grey(1), 2.8, 5, 6.5, 0.55); });
    slider("brightnessMore", [](cairo_t* cr) { drawSun(cr, grey(1), 4, 6.5, 9.5, 1); });
    slider("shadowsDark", [](cairo_t* cr) { drawTones(cr, 0.85, 0.08); });
    slider("shadowsLight", [](cairo_t* cr) { drawTones(cr, 0.85, 0.50); });
    slider("highlightsDark", [](cairo_t* cr) { drawTones(cr, 0.50, 0.12); });
    slider("highlightsLight", [](cairo_t* cr) { drawTones(cr, 1.0, 0.12); });
    slider("temperatureCool", drawSnowflake);
    slider("temperatureWarm", [](cairo_t* cr) { drawSun(cr, {1.0, 0.62, 0.18}, 4, 6.5, 9.5, 1); });
    slider("tintGreen", [](cairo_t* cr) { drawChannel(cr, {0.25, 0.80, 0.30}, true); });
    slider("tintMagenta", [](cairo_t* cr) { drawChannel(cr, {0.88, 0.25, 0.82}, true); });
    // Each channel adds a Less and a More image, so three channels add six images, from redLess to
    // blueMore.
    const std::pair<const char*, Rgb> channels[] = {
        {"red", {0.92, 0.18, 0.15}}, {"green", {0.20, 0.78, 0.25}}, {"blue", {0.20, 0.42, 0.95}}};
    // Copied by name: clang 14 cannot capture a structured binding.
    for (const auto& [channel, color] : channels) {
        slider(std::string(channel) + "Less",
               [color = color](cairo_t* cr) { drawChannel(cr, color, false); });
        slider(std::string(channel) + "More", [color = color](cairo_t* cr) { drawChannel(cr, color, true); });
    }
    return images;
}

// Draws one image at a scale and writes it as a PNG; answers what went wrong, or an empty string.
std::string writeImage(const InterfaceImage& image, int scale, const std::string& path) {
    // The pixel size is the point size times the scale, rounded: the 7 × 24 button becomes 14 × 48
    // at scale 2, and a 222-point row becomes 444 pixels wide.
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, int(std::lround(image.width * scale)), int(std::lround(image.height * scale)));
    cairo_t* cr = cairo_create(surface);
    // Scaling the context lets every drawing use points, so the @2x file is the same drawing at
    // twice the pixels.
    cairo_scale(cr, scale, scale);
    image.draw(cr);
    // cairo errors stick to the context, so the status is read after drawing and before the
    // context is destroyed; if drawing failed, no file is written.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    // cairo_status_to_string gives a fixed message for the status, copied here into the returned
    // string.
    return status == CAIRO_STATUS_SUCCESS ? std::string() : cairo_status_to_string(status);
}

} // namespace

int main(int argc, char** argv) {
    // A wrong argument count prints the usage and exits with 2, apart from 1 for failures while
    // making images.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_interface_images OUTDIR\n");
        return 2;
    }
    std::string folder = argv[1];
    // The output folder is created first; if that fails, nothing is drawn and the error's
    // description is printed.
    if (auto created = kit::createDirectories(folder); !created) {
        std::fprintf(stderr, "make_interface_images: %s\n", created.error().describe().c_str());
        return 1;
    }
    int failures = 0;
    // A failed write is reported and counted but does not stop the loop, so every image and scale
    // is still tried.
    for (const auto& image : interfaceImages()) {
        for (int scale : {1, 2}) {
            std::string path = folder + "/" + image.name + (scale == 2 ? "@2x.png" : ".png");
            std::string problem = writeImage(image, scale, path);
            if (!problem.empty()) {
                std::fprintf(stderr, "make_interface_images: %s: %s\n", path.c_str(), problem.c_str());
                ++failures;
            }
        }
    }
    // Exits with 1 if any single file failed, and with 0 only when all were written.
    return failures == 0 ? 0 : 1;
}
