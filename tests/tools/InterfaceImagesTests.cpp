// The interface images the build draws into the resource folder: every name the screens load is
// there at both scales, and probes of the pixels show that each picture is what its name says.

#include "kit/foundation/Files.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/PropertyList.h"
#include "tests/support/SurfacePixels.h"

#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct Pixel {
    int alpha = 0, red = 0, green = 0, blue = 0; // not premultiplied
    int brightness() const { return (red + green + blue) / 3; }
};

// One PNG file of the resource folder, read with Cairo so that its alpha is kept.
class ImageFile {
public:
    ImageFile(const std::string& name, int scale)
        : m_scale(scale),
          m_surface(cairo_image_surface_create_from_png(pathOf(name, scale).c_str()), cairo_surface_destroy) {
    }

    static std::string pathOf(const std::string& name, int scale) {
        return kit::resourceDirectory() + "/images/" + name + (scale == 2 ? "@2x.png" : ".png");
    }

    bool loaded() const { return cairo_surface_status(m_surface.get()) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(m_surface.get()); }
    int height() const { return cairo_image_surface_get_height(m_surface.get()); }

    /// The pixel at a place given in pixels, premultiplied as Cairo stores it.
    std::uint32_t raw(int x, int y) const { return testing_support::surfacePixel(m_surface.get(), x, y); }

    /// The pixel under a place given in points.
    Pixel at(double x, double y) const {
        std::uint32_t value = raw(int(x * m_scale), int(y * m_scale));
        Pixel pixel;
        pixel.alpha = int(value >> 24);
        if (pixel.alpha == 0)
            return pixel;
        auto channel = [&](int shift) { return int(((value >> shift) & 0xff) * 255 / pixel.alpha); };
        pixel.red = channel(16);
        pixel.green = channel(8);
        pixel.blue = channel(0);
        return pixel;
    }

private:
    int m_scale;
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> m_surface;
};

struct ExpectedImage {
    const char* name;
    int width, height; // points
};

// What the screens load by name, at the sizes they draw them.
const ExpectedImage screenImages[] = {
    {"gradient", 480, 320},
    {"statusbar", 440, 44},
    {"square-button-gray", 7, 24},
    {"square-button-gray-dark", 7, 24},
    {"disclosure-accessory", 13, 13},
    {"add-accessory", 13, 13},
    {"camera", 44, 44},
    {"gallery", 44, 44},
    {"roll", 44, 44},
    {"settings", 44, 44},
    {"trash", 44, 44},
    {"undo", 30, 17},
    {"tab-adjust", 30, 30},
    {"tab-crop", 30, 30},
    {"tab-send", 30, 30},
    {"tab-photo", 30, 30},
    {"tab-options", 30, 30},
    {"tab-organize", 30, 30},
    {"flickr", 222, 45},
    {"facebook", 222, 45},
    {"tumblr", 222, 45},
    {"iphonetarget", 222, 45},
    {"ipodtarget", 222, 45},
};

constexpr int sliderImageSize = 21;

// Every slider end image that the filter definitions name.
std::set<std::string> sliderImageNames() {
    std::set<std::string> names;
    std::string folder = std::string(VELARIN_TEST_SOURCE_DIR) + "/../resources/filters";
    auto files = kit::listDirectory(folder);
    EXPECT_TRUE(files.ok()) << folder;
    for (const auto& file : files.valueOr({})) {
        auto definition = kit::readPropertyListFile(folder + "/" + file);
        EXPECT_TRUE(definition.ok()) << file;
        const kit::PlistValue* values = definition ? definition.value().find("values") : nullptr;
        if (!values || !values->asArray())
            continue;
        for (const auto& value : *values->asArray()) {
            for (const char* key : {"minImage", "maxImage"}) {
                if (const kit::PlistValue* image = value.find(key); image && image->asString())
                    names.insert(*image->asString());
            }
        }
    }
    return names;
}

std::vector<ExpectedImage> allImages() {
    static const std::set<std::string> sliders = sliderImageNames();
    std::vector<ExpectedImage> images(std::begin(screenImages), std::end(screenImages));
    for (const auto& name : sliders)
        images.push_back({name.c_str(), sliderImageSize, sliderImageSize});
    return images;
}

void expectTransparentCorners(const ImageFile& image, double width, double height, const std::string& name) {
    double right = width - 0.01, bottom = height - 0.01;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {right, 0.0}, {0.0, bottom}, {right, bottom}})
        EXPECT_EQ(image.at(x, y).alpha, 0) << name << " at (" << x << ", " << y << ")";
}

TEST(InterfaceImages, everyImageIsDrawnAtOneAndTwiceTheSize) {
    auto images = allImages();
    ASSERT_GT(images.size(), std::size(screenImages)) << "no slider end images named by the filters";
    for (const auto& expected : images) {
        for (int scale : {1, 2}) {
            std::string path = ImageFile::pathOf(expected.name, scale);
            ASSERT_TRUE(kit::pathExists(path)) << path;
            ImageFile image(expected.name, scale);
            ASSERT_TRUE(image.loaded()) << path << " is not a PNG";
            EXPECT_EQ(image.width(), expected.width * scale) << path;
            EXPECT_EQ(image.height(), expected.height * scale) << path;
        }
    }
}

// Box-averaging the 2x file must give back the 1x file: a drawing that forgot its scale, or
// one that depends on it, shows up as a large difference.
TEST(InterfaceImages, bothScalesShowTheSameDrawing) {
    for (const auto& expected : allImages()) {
        ImageFile single(expected.name, 1), twice(expected.name, 2);
        ASSERT_TRUE(single.loaded() && twice.loaded()) << expected.name;
        double difference = 0;
        for (int y = 0; y < single.height(); ++y) {
            for (int x = 0; x < single.width(); ++x) {
                for (int shift : {0, 8, 16, 24}) {
                    auto channel = [&](int px, int py) { return int((twice.raw(px, py) >> shift) & 0xff); };
                    int averaged = (channel(2 * x, 2 * y) + channel(2 * x + 1, 2 * y) +
                                    channel(2 * x, 2 * y + 1) + channel(2 * x + 1, 2 * y + 1)) /
                                   4;
                    difference += std::abs(averaged - int((single.raw(x, y) >> shift) & 0xff));
                }
            }
        }
        double mean = difference / (4.0 * single.width() * single.height());
        EXPECT_LT(mean, 6.0) << expected.name;
    }
}

TEST(InterfaceImages, iconsAreInkOnTransparentCorners) {
    std::vector<ExpectedImage> icons;
    for (const auto& expected : allImages()) {
        std::string name = expected.name;
        bool opaqueArt = name == "gradient" || name == "statusbar" || name.starts_with("square-button") ||
                         expected.height == 45;
        if (!opaqueArt)
            icons.push_back(expected);
    }
    ASSERT_GT(icons.size(), 30u);
    for (const auto& icon : icons) {
        for (int scale : {1, 2}) {
            ImageFile image(icon.name, scale);
            ASSERT_TRUE(image.loaded()) << icon.name;
            expectTransparentCorners(image, icon.width, icon.height, icon.name);
            int strongest = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    strongest = std::max(strongest, int(image.raw(x, y) >> 24));
            EXPECT_GE(strongest, 128) << icon.name << " has no visible ink";
        }
    }
}

TEST(InterfaceImages, theDisclosureChevronPointsRight) {
    for (int scale : {1, 2}) {
        ImageFile chevron("disclosure-accessory", scale);
        ASSERT_TRUE(chevron.loaded());
        // On the middle row only the tip is inked, and it lies in the right half.
        EXPECT_GT(chevron.at(8.6, 6.6).alpha, 180) << scale;
        EXPECT_GT(chevron.at(8.6, 6.6).brightness(), 230) << scale;
        EXPECT_EQ(chevron.at(4.6, 6.6).alpha, 0) << scale;
        EXPECT_EQ(chevron.at(1.0, 6.6).alpha, 0) << scale;
    }
}

TEST(InterfaceImages, theAddAccessoryIsAWhitePlusOnARoundGreenDisc) {
    for (int scale : {1, 2}) {
        ImageFile add("add-accessory", scale);
        ASSERT_TRUE(add.loaded());
        expectTransparentCorners(add, 13, 13, "add-accessory");
        Pixel centre = add.at(6.5, 6.5);
        EXPECT_EQ(centre.alpha, 255);
        EXPECT_GT(centre.brightness(), 240);
        Pixel disc = add.at(4, 4);
        EXPECT_EQ(disc.alpha, 255);
        EXPECT_GT(disc.green, disc.red + 60);
        EXPECT_GT(disc.green, disc.blue + 60);
    }
}

TEST(InterfaceImages, theSquareButtonsStretchEvenlyAndTheHighlightedOneIsDarker) {
    for (int scale : {1, 2}) {
        ImageFile gray("square-button-gray", scale), dark("square-button-gray-dark", scale);
        ASSERT_TRUE(gray.loaded() && dark.loaded());
        for (double y : {3.0, 8.0, 12.5, 18.0}) {
            EXPECT_EQ(gray.at(3.5, y).alpha, 255) << y;
            EXPECT_EQ(dark.at(3.5, y).alpha, 255) << y;
            EXPECT_LT(dark.at(3.5, y).brightness() + 30, gray.at(3.5, y).brightness()) << y;
        }
        // The rounded ends live in the three-point caps.
        EXPECT_LT(gray.at(0, 0).alpha, 128);
        EXPECT_LT(dark.at(6.9, 23.9).alpha, 128);
    }
    // The middle is stretched sideways, so its columns are alike.
    ImageFile gray("square-button-gray", 2);
    for (int y = 0; y < gray.height(); ++y)
        ASSERT_EQ(gray.raw(6, y), gray.raw(7, y)) << y;
}

TEST(InterfaceImages, theBackgroundGradientIsOpaqueAndDarkensDownward) {
    for (int scale : {1, 2}) {
        ImageFile gradient("gradient", scale);
        ASSERT_TRUE(gradient.loaded());
        Pixel top = gradient.at(240, 0), middle = gradient.at(240, 160), bottom = gradient.at(240, 319.9);
        EXPECT_EQ(top.alpha, 255);
        EXPECT_EQ(bottom.alpha, 255);
        EXPECT_GT(top.brightness(), middle.brightness());
        EXPECT_GT(middle.brightness(), bottom.brightness() + 10);
        EXPECT_EQ(gradient.raw(0, 10 * scale), gradient.raw(gradient.width() - 1, 10 * scale));
    }
}

TEST(InterfaceImages, theUndoArrowPointsLeftSoThatItsMirrorMeansRedo) {
    for (int scale : {1, 2}) {
        ImageFile undo("undo", scale);
        ASSERT_TRUE(undo.loaded());
        Pixel head = undo.at(8.5, 7.2), mirrored = undo.at(30 - 8.5, 7.2);
        EXPECT_GT(head.brightness(), 230) << scale;
        EXPECT_LT(mirrored.brightness(), 80) << scale;
        EXPECT_EQ(undo.at(0, 0).alpha, 0) << scale;
    }
}

TEST(InterfaceImages, sendRowsAreClearButForAMarkAndTheNameInTheirOwnColour) {
    struct Case {
        const char* name;
        bool colouredName; // a service's name is in its colour, the saved photos' in white
    };
    const Case rows[] = {{"flickr", true},
                         {"facebook", true},
                         {"tumblr", true},
                         {"iphonetarget", false},
                         {"ipodtarget", false}};
    std::set<std::uint32_t> nameColours;
    for (const Case& entry : rows) {
        for (int scale : {1, 2}) {
            SCOPED_TRACE(std::string(entry.name) + " at scale " + std::to_string(scale));
            ImageFile row(entry.name, scale);
            ASSERT_TRUE(row.loaded());
            // The row's box shows through: dark, or blue while the row is chosen.
            for (auto [x, y] : {std::pair{0.0, 0.0}, {221.9, 0.0}, {0.0, 44.9}, {221.9, 44.9}, {170.0, 40.0}})
                EXPECT_EQ(row.at(x, y).alpha, 0) << "at " << x << ", " << y;
            Pixel strongest{};
            int strongestChroma = -1;
            for (double y = 12; y < 33; y += 0.5)
                for (double x = 44; x < 110; x += 0.5) {
                    Pixel p = row.at(x, y);
                    int chroma = std::max({p.red, p.green, p.blue}) - std::min({p.red, p.green, p.blue});
                    int score = entry.colouredName ? chroma : std::min({p.red, p.green, p.blue});
                    if (p.alpha == 255 && score > strongestChroma) {
                        strongestChroma = score;
                        strongest = p;
                    }
                }
            if (entry.colouredName) {
                EXPECT_GT(strongestChroma, 80) << "the name is not in a colour";
                if (scale == 2)
                    nameColours.insert(std::uint32_t(strongest.red) << 16 |
                                       std::uint32_t(strongest.green) << 8 | std::uint32_t(strongest.blue));
            } else {
                EXPECT_GT(strongestChroma, 235) << "the name is not in white";
            }
            int markPixels = 0;
            for (double y = 5; y < 40; y += 0.5)
                for (double x = 8; x < 38; x += 0.5)
                    markPixels += row.at(x, y).alpha > 128;
            EXPECT_GT(markPixels, 100) << "no mark beside the name";
        }
    }
    EXPECT_EQ(nameColours.size(), 3u) << "each service has its own colour";
}

TEST(InterfaceImages, theTwoDeviceRowsShowDifferentDevices) {
    ImageFile phone("iphonetarget", 2), player("ipodtarget", 2);
    ASSERT_TRUE(phone.loaded() && player.loaded());
    int differing = 0;
    for (int y = 0; y < phone.height(); ++y)
        for (int x = 0; x < 88; ++x)
            differing += phone.raw(x, y) != player.raw(x, y);
    EXPECT_GT(differing, 100);
}

TEST(InterfaceImages, colourEndImagesShowTheirColour) {
    struct Case {
        const char* name;
        int channel; // 16 red, 8 green, 0 blue
    };
    const Case cases[] = {{"redMore", 16}, {"greenMore", 8}, {"blueMore", 0}, {"tintGreen", 8}};
    for (const auto& c : cases) {
        ImageFile image(c.name, 2);
        ASSERT_TRUE(image.loaded()) << c.name;
        Pixel centre = image.at(10.5, 10.5);
        int own = c.channel == 16 ? centre.red : c.channel == 8 ? centre.green : centre.blue;
        int others = (centre.red + centre.green + centre.blue - own) / 2;
        EXPECT_GT(own, others + 100) << c.name;
    }
    ImageFile less("redLess", 2), more("redMore", 2);
    EXPECT_LT(less.at(10.5, 10.5).alpha, more.at(10.5, 10.5).alpha);
    ImageFile contrast("contrastMore", 2);
    EXPECT_LT(contrast.at(6, 10.5).brightness(), 30);
    EXPECT_GT(contrast.at(15, 10.5).brightness(), 225);
}

} // namespace
