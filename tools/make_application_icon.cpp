// Draws the application's icon for the desktop's icon theme: make_application_icon THEMEDIR NAME writes
// THEMEDIR/scalable/apps/NAME.svg and THEMEDIR/SIZExSIZE/apps/NAME.png at the usual sizes, 16 to 256
// pixels. The vector file and the pictures come from one drawing.

#include "kit/foundation/Files.h"
#include "kit/graphics/RoundedRect.h"

#include <cairo-svg.h>
#include <cairo.h>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr double pi = 3.14159265358979323846;
// The drawing's own units; every file scales it to its size.
constexpr double canvas = 256;
constexpr int pictureSizes[] = {16, 32, 48, 64, 128, 256};

struct Rgb {
    double red, green, blue;
};

// Fills the path with a gradient from the top colour down to the bottom one.
void fillVertical(cairo_t* cr, double top, double bottom, Rgb from, Rgb to) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgb(gradient, 0, from.red, from.green, from.blue);
    cairo_pattern_add_color_stop_rgb(gradient, 1, to.red, to.green, to.blue);
    cairo_set_source(cr, gradient);
    cairo_pattern_destroy(gradient);
    cairo_fill(cr);
}

// A range of hills across the picture, rising from one edge and falling towards the other (from right to
// left, a mirrored range), closed along the bottom.
void addHills(cairo_t* cr, double from, double to, double bottom, double baseline, double rise) {
    double width = to - from;
    cairo_move_to(cr, from, bottom);
    cairo_line_to(cr, from, baseline);
    cairo_curve_to(cr, from + width * 0.25, baseline - rise, from + width * 0.45, baseline - rise,
                   from + width * 0.62, baseline - rise * 0.45);
    cairo_curve_to(cr, from + width * 0.78, baseline, from + width * 0.9, baseline - rise * 0.3, to,
                   baseline - rise * 0.5);
    cairo_line_to(cr, to, bottom);
    cairo_close_path(cr);
}

// A photo print on a rounded tile: an evening sky, a low sun and two ranges of hills, framed in white,
// with shapes large enough to read at 16 pixels. The corners stay transparent.
void drawIcon(cairo_t* cr) {
    const kit::Rect tile(16, 24, 224, 208);
    // The tile's shadow falls below it, where the theme's light comes from above.
    kit::addRoundedRect(cr, kit::Rect(tile.minX(), tile.minY() + 6, tile.size.width, tile.size.height), 36);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.28);
    cairo_fill(cr);
    kit::addRoundedRect(cr, tile, 36);
    fillVertical(cr, tile.minY(), tile.maxY(), {0.98, 0.98, 0.97}, {0.86, 0.87, 0.89});

    const kit::Rect picture(tile.minX() + 20, tile.minY() + 20, tile.size.width - 40, tile.size.height - 40);
    cairo_save(cr);
    kit::addRoundedRect(cr, picture, 18);
    cairo_clip(cr);
    cairo_rectangle(cr, picture.minX(), picture.minY(), picture.size.width, picture.size.height);
    fillVertical(cr, picture.minY(), picture.maxY(), {0.16, 0.36, 0.72}, {0.98, 0.62, 0.32});
    cairo_new_sub_path(cr);
    cairo_arc(cr, picture.minX() + picture.size.width * 0.68, picture.minY() + picture.size.height * 0.42, 26,
              0, 2 * pi);
    cairo_set_source_rgb(cr, 1.0, 0.88, 0.45);
    cairo_fill(cr);
    addHills(cr, picture.minX(), picture.maxX(), picture.maxY(), picture.maxY() - 52, 44);
    fillVertical(cr, picture.maxY() - 96, picture.maxY(), {0.36, 0.30, 0.52}, {0.22, 0.18, 0.34});
    addHills(cr, picture.maxX(), picture.minX(), picture.maxY(), picture.maxY() - 22, 36);
    fillVertical(cr, picture.maxY() - 58, picture.maxY(), {0.14, 0.20, 0.26}, {0.06, 0.09, 0.12});
    cairo_restore(cr);
}

/// Runs the drawing on a surface of side pixels; answers what went wrong, or an empty string.
std::string draw(cairo_surface_t* surface, double side) {
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, side / canvas, side / canvas);
    drawIcon(cr);
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    return status == CAIRO_STATUS_SUCCESS ? std::string() : cairo_status_to_string(status);
}

std::string writePicture(const std::string& path, int side) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    std::string problem = draw(surface, side);
    if (problem.empty() && cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS)
        problem = "cannot write the file";
    cairo_surface_destroy(surface);
    return problem;
}

std::string writeVector(const std::string& path) {
    cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), canvas, canvas);
    // Pixels rather than points, so that the theme sees a 256-pixel icon.
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    std::string problem = draw(surface, canvas);
    cairo_surface_finish(surface);
    if (problem.empty() && cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        problem = cairo_status_to_string(cairo_surface_status(surface));
    cairo_surface_destroy(surface);
    return problem;
}

/// Writes one file into its theme folder; answers whether it worked, having said why not.
bool writeInto(const std::string& folder, const std::string& file,
               const std::function<std::string(const std::string&)>& write) {
    std::string problem;
    if (auto created = kit::createDirectories(folder); !created)
        problem = created.error().describe();
    else
        problem = write(folder + "/" + file);
    if (!problem.empty())
        std::fprintf(stderr, "make_application_icon: %s/%s: %s\n", folder.c_str(), file.c_str(),
                     problem.c_str());
    return problem.empty();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_application_icon THEMEDIR NAME\n");
        return 2;
    }
    std::string theme = argv[1];
    std::string name = argv[2];
    bool written = writeInto(theme + "/scalable/apps", name + ".svg", writeVector);
    for (int side : pictureSizes) {
        std::string size = std::to_string(side) + "x" + std::to_string(side);
        written = writeInto(theme + "/" + size + "/apps", name + ".png",
                            [side](const std::string& path) { return writePicture(path, side); }) &&
                  written;
    }
    return written ? 0 : 1;
}
