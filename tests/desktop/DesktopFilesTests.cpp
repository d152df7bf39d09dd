// The files that make the application a part of the desktop, as the source and the build have them:
// they pass the desktop's own validators, name each other and the program consistently, and the
// pictures they point at were really drawn.

#include "kit/foundation/Files.h"
#include "tests/support/ProgramRun.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using testing_support::linesOf;
using testing_support::runProgram;
using testing_support::shellQuoted;

// The desktop entry comes from the source tree's resources, while the metadata, the icon theme and
// the screenshots are looked up in VELARIN_DESKTOP_DIR; every file is named after the application
// ID.
const std::string appID = VELARIN_APP_ID;
const std::string desktopEntryPath =
    std::string(VELARIN_TEST_SOURCE_DIR) + "/../resources/desktop/" + appID + ".desktop";
const std::string metadataPath = std::string(VELARIN_DESKTOP_DIR) + "/" + appID + ".metainfo.xml";
const std::string iconTheme = std::string(VELARIN_DESKTOP_DIR) + "/icons/hicolor";
// Each size has an NxN folder in the icon theme; 256 is the largest, and the other sizes are
// compared against it.
constexpr int iconSizes[] = {16, 32, 48, 64, 128, 256};

std::string textOf(const std::string& path) {
    auto bytes = kit::readFile(path);
    EXPECT_TRUE(bytes) << path;
    // A failed read fails the test but returns an empty string, so the caller goes on and reports
    // whatever it then fails to find.
    return bytes ? std::string(bytes.value().begin(), bytes.value().end()) : std::string();
}

/// The keys of the entry's main group.
std::map<std::string, std::string> desktopEntry() {
    std::map<std::string, std::string> keys;
    bool inMainGroup = false;
    for (const std::string& line : linesOf(textOf(desktopEntryPath))) {
        // A line opening with '[' starts a group, and only lines under [Desktop Entry] are kept.
        // The key is the text before the first '=', so a value may itself contain '='; a repeated
        // key keeps its last value.
        if (line.starts_with("["))
            inMainGroup = line == "[Desktop Entry]";
        else if (std::size_t equals = line.find('='); inMainGroup && equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

/// Every text between <tag ...> and </tag> in the metadata.
std::vector<std::string> metadataElements(const std::string& tag) {
    std::vector<std::string> found;
    const std::string text = textOf(metadataPath);
    // The tag must be followed by whitespace or '>', so 'id' won't match 'idx'. The content may
    // hold no '<', so an element with markup inside is skipped; group 2 is the content.
    const std::regex element("<" + tag + "(\\s[^>]*)?>([^<]*)</" + tag + ">");
    for (auto match = std::sregex_iterator(text.begin(), text.end(), element);
         match != std::sregex_iterator(); ++match)
        found.push_back((*match)[2]);
    return found;
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface readPng(const std::string& path) {
    // For a missing or broken file Cairo returns an error surface rather than null, which is why
    // callers check cairo_surface_status before reading pixels.
    return Surface(cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy);
}

/// The pixel as Cairo keeps it: premultiplied ARGB, alpha in the top byte.
std::uint32_t pixelAt(cairo_surface_t* surface, int x, int y) {
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[x];
    // An RGB24 surface leaves the top byte unused, so it is set to 0xff to read as opaque.
    return cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24 ? pixel | 0xff000000u : pixel;
}

std::size_t distinctColours(cairo_surface_t* surface) {
    // Pixels are compared as whole premultiplied values, so one colour at two different alphas
    // counts twice.
    std::set<std::uint32_t> colours;
    for (int y = 0; y < cairo_image_surface_get_height(surface); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(surface); ++x)
            colours.insert(pixelAt(surface, x, y));
    return colours.size();
}

/// The validators' findings: lines such as "E: net.velarin.touch:3: tag-invalid".
std::vector<std::string> findings(const std::string& output) {
    std::vector<std::string> lines = linesOf(output);
    // A clean run leaves no lines at all, which the tests compare with an empty vector, whatever
    // success text the validator printed.
    std::erase_if(lines, [](const std::string& line) {
        return line.empty() || line.find("Validation was successful") != std::string::npos;
    });
    return lines;
}

TEST(DesktopFiles, TheMenuEntryAndTheMetadataPassTheirValidators) {
    auto entry = runProgram(DESKTOP_FILE_VALIDATE, shellQuoted(desktopEntryPath));
    EXPECT_EQ(entry.status, 0) << entry.out << entry.err;
    EXPECT_EQ(findings(entry.out + entry.err), std::vector<std::string>());

    // The metadata is validated offline and in pedantic mode, so even minor findings fail the
    // test.
    auto metadata = runProgram(APPSTREAMCLI, "validate --no-net --pedantic " + shellQuoted(metadataPath));
    EXPECT_EQ(metadata.status, 0) << metadata.out << metadata.err;
    EXPECT_EQ(findings(metadata.out + metadata.err), std::vector<std::string>());
}

TEST(DesktopFiles, TheMenuEntryOpensPhotosWithTheProgramAndShowsTheIcon) {
    auto entry = desktopEntry();
    EXPECT_EQ(entry["Exec"], "velarin-touch %F") << "the desktop passes the photos' paths";
    EXPECT_EQ(entry["TryExec"], "velarin-touch");
    EXPECT_EQ(entry["MimeType"], "image/jpeg;image/png;") << "the photos it imports";
    EXPECT_EQ(entry["Icon"], appID);
    // The Icon key must name both the scalable drawing and a 48-pixel bitmap in the hicolor theme.
    EXPECT_TRUE(kit::pathExists(iconTheme + "/scalable/apps/" + entry["Icon"] + ".svg"));
    EXPECT_TRUE(kit::pathExists(iconTheme + "/48x48/apps/" + entry["Icon"] + ".png"));
}

TEST(DesktopFiles, TheMetadataNamesTheEntryAndTheProgramsVersion) {
    // The metadata must name the application ID exactly once and launch it through the desktop
    // entry of the same name.
    EXPECT_EQ(metadataElements("id"), std::vector<std::string>{appID});
    EXPECT_EQ(metadataElements("launchable"), std::vector<std::string>{appID + ".desktop"});
    auto version = runProgram(VELARIN_TOUCH, "--version");
    ASSERT_EQ(version.status, 0) << version.err;
    const std::string text = textOf(metadataPath);
    std::smatch release;
    // regex_search stops at the first <release>, so the release listed first must match the
    // program's --version output.
    ASSERT_TRUE(std::regex_search(text, release, std::regex("<release version=\"([^\"]+)\"")));
    EXPECT_EQ(version.out, "velarin-touch " + release[1].str() + "\n") << "the newest release is this one";
}

TEST(DesktopFiles, TheMetadatasScreenshotsWereTakenByTheBuild) {
    const std::vector<std::string> images = metadataElements("image");
    ASSERT_FALSE(images.empty());
    const std::string page = "https://velarin.net/rozov/screenshots/";
    for (const auto& image : images) {
        // Each screenshot's address must start with the project page; the rest of it names the
        // file under screenshots in the desktop folder.
        ASSERT_TRUE(image.starts_with(page)) << image;
        const std::string path =
            std::string(VELARIN_DESKTOP_DIR) + "/screenshots/" + image.substr(page.size());
        Surface shot = readPng(path);
        ASSERT_EQ(cairo_surface_status(shot.get()), CAIRO_STATUS_SUCCESS) << path;
        EXPECT_EQ(cairo_image_surface_get_width(shot.get()), 960) << path;
        EXPECT_EQ(cairo_image_surface_get_height(shot.get()), 640) << path;
        // More than 1000 distinct colours rules out a blank or flat capture.
        EXPECT_GT(distinctColours(shot.get()), 1000u) << path << " shows little: the screen, with its photos";
    }
}

TEST(ApplicationIcon, EverySizeIsARoundedTileWithAPicture) {
    for (int size : iconSizes) {
        const std::string path =
            iconTheme + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/" + appID + ".png";
        SCOPED_TRACE(path);
        Surface icon = readPng(path);
        ASSERT_EQ(cairo_surface_status(icon.get()), CAIRO_STATUS_SUCCESS);
        ASSERT_EQ(cairo_image_surface_get_width(icon.get()), size);
        ASSERT_EQ(cairo_image_surface_get_height(icon.get()), size);
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(pixelAt(icon.get(), x, y) >> 24, 0u) << "corner " << x << ", " << y;
        EXPECT_EQ(pixelAt(icon.get(), size / 2, size / 2) >> 24, 0xffu) << "the middle is opaque";
        // A 16-pixel icon has only 256 pixels, so fewer distinct colours are asked of sizes below
        // 32: 20 instead of 100.
        EXPECT_GE(distinctColours(icon.get()), size < 32 ? 20u : 100u) << "a picture, not a flat square";
    }
}

/// The picture scaled to side pixels with Cairo's good filter, which averages what it shrinks.
Surface scaledDown(cairo_surface_t* picture, int side) {
    Surface scaled(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side), cairo_surface_destroy);
    cairo_t* cr = cairo_create(scaled.get());
    // Scaling by side over each dimension maps the whole picture onto the square; for the 16-pixel
    // icon that is 16 / 256 = 0.0625.
    cairo_scale(cr, double(side) / cairo_image_surface_get_width(picture),
                double(side) / cairo_image_surface_get_height(picture));
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Flushing finishes Cairo's drawing before pixelAt reads the data directly.
    cairo_surface_flush(scaled.get());
    return scaled;
}

// Shrinking the largest picture must give back each smaller one: every size shows the one drawing,
// none shifted, cropped or left out.
TEST(ApplicationIcon, EverySizeShowsTheSameDrawing) {
    Surface largest = readPng(iconTheme + "/256x256/apps/" + appID + ".png");
    ASSERT_EQ(cairo_surface_status(largest.get()), CAIRO_STATUS_SUCCESS);
    // The 256 size is compared too, against the largest picture scaled by 1.
    for (int size : iconSizes) {
        Surface icon = readPng(iconTheme + "/" + std::to_string(size) + "x" + std::to_string(size) +
                               "/apps/" + appID + ".png");
        ASSERT_EQ(cairo_surface_status(icon.get()), CAIRO_STATUS_SUCCESS) << size;
        Surface expected = scaledDown(largest.get(), size);
        // The difference sums the absolute gap of each of the four bytes of every pixel; divided
        // by 4 times size squared, it becomes the mean gap per byte, which must stay below 8 of
        // 255. At 16 pixels that is 1024 bytes, so the sum must stay below 8192.
        double difference = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                for (int shift : {0, 8, 16, 24})
                    difference += std::abs(int(pixelAt(expected.get(), x, y) >> shift & 0xff) -
                                           int(pixelAt(icon.get(), x, y) >> shift & 0xff));
        EXPECT_LT(difference / (4.0 * size * size), 8.0) << size;
    }
}

TEST(ApplicationIcon, TheScalableIconIsAVectorDrawingOfTheSameSize) {
    const std::string svg = textOf(iconTheme + "/scalable/apps/" + appID + ".svg");
    // The file must open with an XML declaration, and its svg element must give width and then
    // height as 256, with or without px.
    EXPECT_TRUE(svg.starts_with("<?xml")) << svg.substr(0, 80);
    EXPECT_TRUE(
        std::regex_search(svg, std::regex("<svg[^>]*\\swidth=\"256(px)?\"[^>]*\\sheight=\"256(px)?\"")))
        << svg.substr(0, 400);
    EXPECT_NE(svg.find("<path"), std::string::npos) << "drawn as paths, not an embedded picture";
    // An <image> element would mean an embedded bitmap, so none may appear, while gradients are
    // required.
    EXPECT_EQ(svg.find("<image"), std::string::npos);
    EXPECT_NE(svg.find("linearGradient"), std::string::npos) << "the sky and the hills' gradients";
}

} // namespace
