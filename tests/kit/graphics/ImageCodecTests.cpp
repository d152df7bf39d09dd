#include "kit/graphics/ImageCodec.h"

#include "tests/kit/graphics/ExifBuilder.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestPhotos.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <png.h>
#include <random>
#include <turbojpeg.h>

using kit::Bytes;
using kit::ImageFormat;
using kit::ImagePtr;
using kit::Size;
using testing_support::turboJpeg;

namespace {

constexpr std::uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, yellow = 0xFFFF00;

template <typename T> T expectOk(kit::Result<T> result) {
    if (!result)
        ADD_FAILURE() << result.error().describe();
    return std::move(result).value();
}

template <typename T> std::string errorOf(const kit::Result<T>& result) {
    return result ? std::string("(no error)") : result.error().message;
}

// The largest difference of any one channel.
int channelDistance(std::uint32_t a, std::uint32_t b) {
    int distance = 0;
    for (int shift : {16, 8, 0})
        distance = std::max(distance, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    return distance;
}

template <typename Paint> ImagePtr paintedImage(int width, int height, Paint paint) {
    Bytes pixels(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t rgb = paint(x, y);
            std::uint8_t* pixel = &pixels[(std::size_t(y) * width + x) * 4];
            pixel[0] = std::uint8_t(rgb >> 16), pixel[1] = std::uint8_t(rgb >> 8),
            pixel[2] = std::uint8_t(rgb);
            pixel[3] = 0xFF;
        }
    return kit::Image::create(width, height, std::move(pixels));
}

// Red, green, blue and yellow quarters (top-left, top-right, bottom-left, bottom-right): every
// flip and turn puts a different colour in each corner.
ImagePtr quarteredImage(int width, int height) {
    return paintedImage(width, height, [=](int x, int y) {
        bool right = x >= width / 2, bottom = y >= height / 2;
        return bottom ? (right ? yellow : blue) : (right ? green : red);
    });
}

ImagePtr gradientImage(int width, int height) {
    return paintedImage(width, height, [=](int x, int y) {
        return std::uint32_t(x * 255 / width) << 16 | std::uint32_t(y * 255 / height) << 8 | 0x60;
    });
}

// Noise gives the JPEG real detail to spend bytes on.
ImagePtr noisyImage(int width, int height) {
    std::mt19937 random(7);
    return paintedImage(width, height, [&](int x, int y) {
        std::uint32_t noise = random() % 64;
        return std::uint32_t(x * 191 / width + noise) << 16 | std::uint32_t(y * 191 / height + noise) << 8 |
               (noise * 3);
    });
}

Bytes jpegOf(const ImagePtr& image, double quality = 0.9) {
    return expectOk(kit::encodeJpeg(*image, quality));
}

Bytes withOrientation(const Bytes& jpeg, int orientation, bool bigEndian = false) {
    using namespace exif_builder;
    return insertedAfterStart(jpeg, exifSegment(orientationBlock(orientation, bigEndian)));
}

// The position of the first FF marker byte pair in a JPEG.
std::size_t findMarker(const Bytes& jpeg, std::uint8_t marker) {
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == marker)
            return i;
    ADD_FAILURE() << "no marker " << std::hex << int(marker);
    return 0;
}

Bytes segmentAt(const Bytes& jpeg, std::size_t position) {
    std::size_t length = std::size_t(jpeg[position + 2]) << 8 | jpeg[position + 3];
    return Bytes(jpeg.begin() + position, jpeg.begin() + position + 2 + length);
}

Bytes withJpegDimensions(Bytes jpeg, int width, int height) {
    std::size_t frame = findMarker(jpeg, 0xC0);
    jpeg[frame + 5] = std::uint8_t(height >> 8), jpeg[frame + 6] = std::uint8_t(height);
    jpeg[frame + 7] = std::uint8_t(width >> 8), jpeg[frame + 8] = std::uint8_t(width);
    return jpeg;
}

// Compresses directly through TurboJPEG, for files encodeJpeg never writes.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

void put32BigEndian(std::uint8_t* out, std::uint32_t value) {
    out[0] = std::uint8_t(value >> 24), out[1] = std::uint8_t(value >> 16), out[2] = std::uint8_t(value >> 8),
    out[3] = std::uint8_t(value);
}

// Rewrites the IHDR chunk (always first, right after the signature) with a valid checksum.
Bytes withPngDimensions(Bytes png, std::uint32_t width, std::uint32_t height) {
    put32BigEndian(&png[16], width);
    put32BigEndian(&png[20], height);
    put32BigEndian(&png[29], crc32(&png[12], 17));
    return png;
}

void appendChunk(Bytes& png, const char* type, const Bytes& data) {
    std::size_t start = png.size();
    png.resize(start + 8);
    put32BigEndian(&png[start], std::uint32_t(data.size()));
    std::copy(type, type + 4, &png[start + 4]);
    png.insert(png.end(), data.begin(), data.end());
    png.resize(png.size() + 4);
    put32BigEndian(&png[png.size() - 4], crc32(&png[start + 4], data.size() + 4));
}

// A 16-bit RGB PNG with no gamma chunk, its rows stored uncompressed.
Bytes sixteenBitPng(int width, int height, std::uint16_t grey) {
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        for (int sample = 0; sample < width * 3; ++sample)
            raw.insert(raw.end(), {std::uint8_t(grey >> 8), std::uint8_t(grey)});
    }
    Bytes zlib{0x78,
               0x01,
               0x01,
               std::uint8_t(raw.size()),
               std::uint8_t(raw.size() >> 8),
               std::uint8_t(~raw.size()),
               std::uint8_t(~raw.size() >> 8)};
    zlib.insert(zlib.end(), raw.begin(), raw.end());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw)
        a = (a + byte) % 65521, b = (b + a) % 65521;
    zlib.resize(zlib.size() + 4);
    put32BigEndian(&zlib[zlib.size() - 4], b << 16 | a);

    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header(13);
    put32BigEndian(&header[0], std::uint32_t(width));
    put32BigEndian(&header[4], std::uint32_t(height));
    header[8] = 16, header[9] = 2; // bit depth, colour type RGB
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", zlib);
    appendChunk(png, "IEND", {});
    return png;
}

// Writes RGBA through libpng's full interface, which can interlace (Adam7) and write 16-bit samples
// (each byte v as v × 257), unlike encodePng.
Bytes rgbaPng(int width, int height, const Bytes& rgba, bool interlaced, int bitDepth = 8) {
    Bytes png;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(writer);
    png_set_write_fn(
        writer, &png,
        [](png_structp writer, png_bytep data, std::size_t length) {
            auto* out = static_cast<Bytes*>(png_get_io_ptr(writer));
            out->insert(out->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(writer, info, png_uint_32(width), png_uint_32(height), bitDepth, PNG_COLOR_TYPE_RGBA,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer, info);
    Bytes samples;
    for (std::uint8_t byte : rgba)
        samples.insert(samples.end(), bitDepth == 16 ? std::initializer_list<std::uint8_t>{byte, byte}
                                                     : std::initializer_list<std::uint8_t>{byte});
    std::vector<png_bytep> rows;
    for (int y = 0; y < height; ++y)
        rows.push_back(&samples[std::size_t(y) * width * 4 * (bitDepth / 8)]);
    png_write_image(writer, rows.data());
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    return png;
}

// Each pixel the rounded mean of the factor × factor block it covers, partial blocks at the edges.
std::vector<std::uint32_t> boxAverages(const kit::Image& image, int factor) {
    int width = (image.width() + factor - 1) / factor, height = (image.height() + factor - 1) / factor;
    std::vector<std::uint32_t> averages;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t sums[3] = {}, count = 0;
            for (int v = y * factor; v < std::min(image.height(), (y + 1) * factor); ++v)
                for (int u = x * factor; u < std::min(image.width(), (x + 1) * factor); ++u, ++count)
                    for (int c = 0; c < 3; ++c)
                        sums[c] += image.pixels()[(std::size_t(v) * image.width() + u) * 4 + c];
            std::uint32_t rgb = 0;
            for (int c = 0; c < 3; ++c)
                rgb = rgb << 8 | (sums[c] + count / 2) / count;
            averages.push_back(rgb);
        }
    return averages;
}

Bytes truncated(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

struct Corners {
    std::uint32_t topLeft, topRight, bottomLeft, bottomRight;
};

void expectCorners(const kit::Image& image, Corners expected, int tolerance, const std::string& label) {
    int right = image.width() - 3, bottom = image.height() - 3;
    EXPECT_LE(channelDistance(image.rgbAt(2, 2), expected.topLeft), tolerance) << label << " top left";
    EXPECT_LE(channelDistance(image.rgbAt(right, 2), expected.topRight), tolerance) << label << " top right";
    EXPECT_LE(channelDistance(image.rgbAt(2, bottom), expected.bottomLeft), tolerance)
        << label << " bottom left";
    EXPECT_LE(channelDistance(image.rgbAt(right, bottom), expected.bottomRight), tolerance)
        << label << " bottom right";
}

} // namespace

TEST(JpegCodec, roundTripKeepsSizeAndColours) {
    ImagePtr original = gradientImage(96, 64);
    Bytes jpeg = jpegOf(original);
    EXPECT_EQ(kit::sniffImageFormat(jpeg.data(), jpeg.size()), ImageFormat::jpeg);

    kit::ImageInfo info = expectOk(kit::readImageInfo(jpeg));
    EXPECT_EQ(info.format, ImageFormat::jpeg);
    EXPECT_EQ(info.width, 96);
    EXPECT_EQ(info.height, 64);
    EXPECT_EQ(info.orientation, 1);

    ImagePtr decoded = expectOk(kit::decodeImage(jpeg));
    ASSERT_EQ(decoded->width(), 96);
    ASSERT_EQ(decoded->height(), 64);
    int worst = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
            worst = std::max(worst, channelDistance(decoded->rgbAt(x, y), original->rgbAt(x, y)));
    EXPECT_LE(worst, 12);
}

TEST(JpegCodec, qualityFromZeroToOneMapsToLibjpegQuality) {
    struct Case {
        double quality;
        int libjpegQuality;
    };
    const Case cases[] = {{0.8, 80}, {0.456, 46}, {0.9, 90}, {1.0, 100}, {1.7, 100}, {0.0, 1}, {-2.0, 1}};
    ImagePtr image = noisyImage(32, 32);
    for (const Case& test : cases) {
        // The quantisation tables are fixed by the quality alone.
        Bytes ours = jpegOf(image, test.quality);
        Bytes reference = turboJpeg(image->pixelBytes(), 32, 32, TJPF_RGBX, TJSAMP_420, test.libjpegQuality);
        EXPECT_EQ(segmentAt(ours, findMarker(ours, 0xDB)), segmentAt(reference, findMarker(reference, 0xDB)))
            << "quality " << test.quality;
    }

    ImagePtr detailed = noisyImage(256, 192);
    std::size_t previousSize = 0;
    for (double quality : {0.2, 0.5, 0.8, 1.0}) {
        std::size_t size = jpegOf(detailed, quality).size();
        EXPECT_GT(size, previousSize) << "quality " << quality;
        previousSize = size;
    }
}

TEST(JpegCodec, decodesAtTheSmallestDctScaleStillAtLeastTheMinimum) {
    struct Case {
        int orientation;
        Size minimum;
        int width, height; // upright
    };
    const Case cases[] = {
        {1, {}, 1600, 1200},         {1, {240, 160}, 400, 300}, {1, {200, 150}, 200, 150},
        {1, {201, 150}, 400, 300},   {1, {150, 200}, 400, 300}, {1, {800, 600}, 800, 600},
        {1, {801, 600}, 1600, 1200}, {1, {0, 500}, 800, 600},   {1, {5000, 5000}, 1600, 1200},
        {6, {240, 160}, 300, 400},   {6, {150, 200}, 150, 200}, {8, {150, 201}, 300, 400},
        {5, {600, 800}, 600, 800},
    };
    Bytes jpeg = jpegOf(gradientImage(1600, 1200));
    for (const Case& test : cases) {
        Bytes photo = test.orientation == 1 ? jpeg : withOrientation(jpeg, test.orientation);
        ImagePtr decoded = expectOk(kit::decodeImage(photo, test.minimum));
        EXPECT_EQ(decoded->width(), test.width) << "orientation " << test.orientation << " at least "
                                                << test.minimum.width << " × " << test.minimum.height;
        EXPECT_EQ(decoded->height(), test.height) << "orientation " << test.orientation << " at least "
                                                  << test.minimum.width << " × " << test.minimum.height;
    }
}

TEST(JpegCodec, scaledDecodingRoundsPartialBlocksUp) {
    Bytes jpeg = jpegOf(gradientImage(1001, 751));
    ImagePtr decoded = expectOk(kit::decodeImage(jpeg, {100, 90}));
    EXPECT_EQ(decoded->width(), 126);
    EXPECT_EQ(decoded->height(), 94);
}

TEST(JpegCodec, exifOrientationDecodesUpright) {
    struct Case {
        int orientation;
        Corners upright;
    };
    // The stored picture is 64 × 32 with red, green, blue and yellow quarters.
    const Case cases[] = {
        {1, {red, green, blue, yellow}}, {2, {green, red, yellow, blue}}, {3, {yellow, blue, green, red}},
        {4, {blue, yellow, red, green}}, {5, {red, blue, green, yellow}}, {6, {blue, red, yellow, green}},
        {7, {yellow, green, blue, red}}, {8, {green, yellow, red, blue}},
    };
    Bytes jpeg = jpegOf(quarteredImage(64, 32), 0.95);
    for (const Case& test : cases) {
        bool bigEndian = test.orientation % 2 == 0;
        Bytes photo = withOrientation(jpeg, test.orientation, bigEndian);
        bool turned = test.orientation >= 5;
        int uprightWidth = turned ? 32 : 64, uprightHeight = turned ? 64 : 32;

        kit::ImageInfo info = expectOk(kit::readImageInfo(photo));
        EXPECT_EQ(info.orientation, test.orientation);
        EXPECT_EQ(info.width, uprightWidth) << "orientation " << test.orientation;
        EXPECT_EQ(info.height, uprightHeight) << "orientation " << test.orientation;

        ImagePtr decoded = expectOk(kit::decodeImage(photo));
        ASSERT_EQ(decoded->width(), uprightWidth) << "orientation " << test.orientation;
        ASSERT_EQ(decoded->height(), uprightHeight) << "orientation " << test.orientation;
        expectCorners(*decoded, test.upright, 40, "orientation " + std::to_string(test.orientation));
    }
}

TEST(JpegCodec, truncatedOrDamagedDataIsAnError) {
    Bytes jpeg = jpegOf(noisyImage(256, 192));
    std::size_t scan = findMarker(jpeg, 0xDA);
    Bytes endInTheMiddle = jpeg;
    std::size_t middle = (scan + jpeg.size()) / 2;
    endInTheMiddle[middle] = 0xFF, endInTheMiddle[middle + 1] = 0xD9;
    struct Case {
        const char* name;
        Bytes data;
    };
    const Case cases[] = {
        {"cut at half", truncated(jpeg, jpeg.size() / 2)},
        {"cut at nine tenths", truncated(jpeg, jpeg.size() * 9 / 10)},
        {"end marker missing", truncated(jpeg, jpeg.size() - 2)},
        {"cut after the scan header", truncated(jpeg, scan + 20)},
        {"end marker in the middle of the scan", endInTheMiddle},
    };
    for (const Case& test : cases) {
        auto decoded = kit::decodeImage(test.data);
        ASSERT_FALSE(decoded) << test.name;
        EXPECT_EQ(decoded.error().domain, "jpeg") << test.name;
        EXPECT_NE(decoded.error().message.find("truncated or corrupt JPEG data: "), std::string::npos)
            << test.name << ": " << decoded.error().message;
    }
}

TEST(JpegCodec, everyTruncationOfASmallFileIsRefused) {
    Bytes jpeg = withOrientation(jpegOf(noisyImage(24, 16)), 6);
    ASSERT_TRUE(kit::decodeImage(jpeg));
    for (std::size_t size = 0; size < jpeg.size(); ++size)
        EXPECT_FALSE(kit::decodeImage(truncated(jpeg, size))) << "cut at " << size << " of " << jpeg.size();
}

TEST(JpegCodec, refusesHugeDimensionsBeforeDecoding) {
    Bytes huge = withJpegDimensions(jpegOf(gradientImage(16, 16)), 30000, 30000);

    kit::ImageInfo info = expectOk(kit::readImageInfo(huge));
    EXPECT_EQ(info.width, 30000);
    EXPECT_EQ(info.height, 30000);

    for (Size minimum : {Size{}, Size{100, 100}}) {
        auto decoded = kit::decodeImage(huge, minimum);
        EXPECT_EQ(errorOf(decoded), "image is too large: 30000 × 30000 pixels (at most 200 megapixels)");
    }
    // Just over the limit: 14143 × 14142 is 200 010 306 pixels.
    EXPECT_EQ(errorOf(kit::decodeImage(withJpegDimensions(huge, 14143, 14142))),
              "image is too large: 14143 × 14142 pixels (at most 200 megapixels)");
}

TEST(JpegCodec, decodesGreyscaleAndInvertedCmykToRgb) {
    Bytes greyPixels(16 * 16 * 4, 100);
    Bytes grey = turboJpeg(greyPixels, 16, 16, TJPF_RGBX, TJSAMP_GRAY, 95);
    EXPECT_EQ(expectOk(kit::readImageInfo(grey)).width, 16);
    ImagePtr decodedGrey = expectOk(kit::decodeImage(grey));
    EXPECT_LE(channelDistance(decodedGrey->rgbAt(8, 8), 0x646464), 2) << std::hex << decodedGrey->rgbAt(8, 8);

    // Print software stores inverted inks: these components mean 200, 100, 50 under half black.
    Bytes cmyk;
    for (int i = 0; i < 16 * 16; ++i)
        cmyk.insert(cmyk.end(), {200, 100, 50, 128});
    ImagePtr decodedCmyk = expectOk(kit::decodeImage(turboJpeg(cmyk, 16, 16, TJPF_CMYK, TJSAMP_444, 100)));
    EXPECT_LE(channelDistance(decodedCmyk->rgbAt(8, 8), 0x643219), 3) << std::hex << decodedCmyk->rgbAt(8, 8);
}

TEST(JpegCodec, encodingAnEmptyImageFails) {
    ImagePtr empty = kit::Image::create(0, 0, {});
    EXPECT_FALSE(kit::encodeJpeg(*empty, 0.8));
    EXPECT_FALSE(kit::encodePng(*empty));
}

TEST(ImageCodec, dataThatIsNotAJpegOrPngIsRefused) {
    std::mt19937 random(99);
    Bytes noise(4096);
    for (auto& byte : noise)
        byte = std::uint8_t(random());
    std::string text = "This is a text file, not a photo.\n";
    std::string gif = "GIF89a\x10\x00\x10\x00\x80\x00\x00";
    struct Case {
        const char* name;
        Bytes data;
    };
    const Case cases[] = {
        {"no bytes", {}},
        {"zero bytes", Bytes(1024, 0)},
        {"random bytes", noise},
        {"text", Bytes(text.begin(), text.end())},
        {"GIF header", Bytes(gif.begin(), gif.end())},
        {"half a JPEG signature", {0xFF, 0xD8}},
        {"half a PNG signature", {0x89, 'P', 'N', 'G'}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(kit::sniffImageFormat(test.data.data(), test.data.size()), ImageFormat::unknown)
            << test.name;
        EXPECT_EQ(errorOf(kit::decodeImage(test.data)), "not a JPEG or PNG image") << test.name;
        EXPECT_EQ(errorOf(kit::readImageInfo(test.data)), "not a JPEG or PNG image") << test.name;
    }
}

TEST(ImageCodec, aSignatureFollowedByGarbageIsACodecError) {
    Bytes jpeg{0xFF, 0xD8, 0xFF, 0x12, 0x34, 0x00, 0x00, 0x99};
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0, 'X', 'X', 'X', 'X'};
    auto decodedJpeg = kit::decodeImage(jpeg);
    ASSERT_FALSE(decodedJpeg);
    EXPECT_EQ(decodedJpeg.error().domain, "jpeg");
    EXPECT_FALSE(kit::readImageInfo(jpeg));
    auto decodedPng = kit::decodeImage(png);
    ASSERT_FALSE(decodedPng);
    EXPECT_EQ(decodedPng.error().domain, "png");
    EXPECT_FALSE(kit::readImageInfo(png));
}

TEST(ImageCodec, decodesFilesAndNamesTheFileInErrors) {
    testing_support::TemporaryFolder folder;
    std::string photo = folder.path() + "/photo.jpg", note = folder.path() + "/note.jpg";
    ASSERT_TRUE(kit::writeFileAtomically(photo, withOrientation(jpegOf(gradientImage(800, 600)), 8)));
    std::string text = "not a photo";
    ASSERT_TRUE(kit::writeFileAtomically(note, text.data(), text.size()));

    ImagePtr decoded = expectOk(kit::decodeImageFile(photo, {75, 75}));
    EXPECT_EQ(decoded->width(), 75);
    EXPECT_EQ(decoded->height(), 100);

    auto refused = kit::decodeImageFile(note);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "'" + note + "': not a JPEG or PNG image");
    EXPECT_FALSE(kit::decodeImageFile(folder.path() + "/missing.jpg"));
}

TEST(ImageCodec, readsTheHeaderOfAFileWhereverItLies) {
    testing_support::TemporaryFolder folder;
    Bytes photo = withOrientation(jpegOf(gradientImage(80, 60)), 6);
    // Five comment segments of 64 KB put the frame header beyond the part of the file read first.
    Bytes padded = photo;
    for (int i = 0; i < 5; ++i) {
        Bytes comment{0xFF, 0xFE, 0xFF, 0xFF};
        comment.resize(comment.size() + 0xFFFF - 2, 'x');
        padded.insert(padded.begin() + 2, comment.begin(), comment.end());
    }
    for (const Bytes& bytes : {photo, padded}) {
        std::string path = folder.path() + "/photo.jpg";
        ASSERT_TRUE(kit::writeFileAtomically(path, bytes));
        auto info = expectOk(kit::readImageInfoFile(path));
        EXPECT_EQ(info.width, 60) << bytes.size() << " bytes";
        EXPECT_EQ(info.height, 80) << bytes.size() << " bytes";
        EXPECT_EQ(info.orientation, 6) << bytes.size() << " bytes";
    }
    EXPECT_FALSE(kit::readImageInfoFile(folder.path() + "/missing.jpg"));
}

TEST(PngCodec, roundTripIsExact) {
    ImagePtr original = noisyImage(50, 30);
    Bytes png = expectOk(kit::encodePng(*original));
    EXPECT_EQ(kit::sniffImageFormat(png.data(), png.size()), ImageFormat::png);

    kit::ImageInfo info = expectOk(kit::readImageInfo(png));
    EXPECT_EQ(info.format, ImageFormat::png);
    EXPECT_EQ(info.width, 50);
    EXPECT_EQ(info.height, 30);
    EXPECT_EQ(info.orientation, 1);

    ImagePtr decoded = expectOk(kit::decodeImage(png));
    ASSERT_EQ(decoded->width(), 50);
    ASSERT_EQ(decoded->height(), 30);
    int differences = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x)
            differences += decoded->rgbAt(x, y) != original->rgbAt(x, y);
    EXPECT_EQ(differences, 0);
}

TEST(PngCodec, alphaIsCompositedOverBlack) {
    // Transparent red, half-transparent white, opaque blue.
    const std::uint8_t rgba[] = {255, 0, 0, 0, 255, 255, 255, 128, 0, 0, 255, 255};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 3;
    image.height = 1;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    ASSERT_TRUE(png_image_write_get_memory_size(image, size, 0, rgba, 0, nullptr));
    Bytes png(size);
    ASSERT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, rgba, 0, nullptr));

    ImagePtr decoded = expectOk(kit::decodeImage(png));
    EXPECT_EQ(decoded->rgbAt(0, 0), 0x000000u);
    EXPECT_LE(channelDistance(decoded->rgbAt(1, 0), 0x808080), 1) << std::hex << decoded->rgbAt(1, 0);
    EXPECT_EQ(decoded->rgbAt(2, 0), 0x0000FFu);
}

TEST(PngCodec, untaggedSixteenBitSamplesAreTakenAsSrgb) {
    ImagePtr decoded = expectOk(kit::decodeImage(sixteenBitPng(4, 3, 0x8080)));
    ASSERT_EQ(decoded->width(), 4);
    ASSERT_EQ(decoded->height(), 3);
    EXPECT_EQ(decoded->rgbAt(3, 2), 0x808080u) << std::hex << decoded->rgbAt(3, 2);
}

TEST(PngCodec, corruptOrTruncatedDataIsAnError) {
    Bytes png = expectOk(kit::encodePng(*noisyImage(40, 40)));
    Bytes damagedImageData = png;
    damagedImageData[png.size() / 2] ^= 0x55; // inside IDAT: its checksum no longer matches
    struct Case {
        const char* name;
        Bytes data;
    };
    const Case cases[] = {
        {"cut at half", truncated(png, png.size() / 2)},
        {"cut inside the header", truncated(png, 20)},
        {"damaged image data", damagedImageData},
    };
    for (const Case& test : cases) {
        auto decoded = kit::decodeImage(test.data);
        ASSERT_FALSE(decoded) << test.name;
        EXPECT_EQ(decoded.error().domain, "png") << test.name;
    }
    for (std::size_t size = 8; size < png.size() - 12; ++size)
        EXPECT_FALSE(kit::decodeImage(truncated(png, size))) << "cut at " << size << " of " << png.size();
}

TEST(PngCodec, refusesHugeDimensionsBeforeDecoding) {
    Bytes png = withPngDimensions(expectOk(kit::encodePng(*gradientImage(8, 8))), 30000, 30000);
    EXPECT_EQ(expectOk(kit::readImageInfo(png)).width, 30000);
    EXPECT_EQ(errorOf(kit::decodeImage(png)),
              "image is too large: 30000 × 30000 pixels (at most 200 megapixels)");
}

TEST(PngCodec, decodesRowsIntoTheSmallestWholeReductionStillAtLeastTheMinimum) {
    struct Case {
        Size minimum;
        int width, height, factor;
    };
    // 301 × 207: no factor divides both, so the last block of a row and of a column is partial.
    const Case cases[] = {
        {{}, 301, 207, 1},         {{75, 75}, 151, 104, 2},   {{100, 100}, 151, 104, 2},
        {{151, 0}, 151, 104, 2},   {{0, 60}, 101, 69, 3},     {{76, 52}, 76, 52, 4},
        {{40, 10}, 43, 30, 7},     {{1, 1}, 1, 1, 301},       {{400, 400}, 301, 207, 1},
        {{301, 207}, 301, 207, 1}, {{300.5, 1}, 301, 207, 1},
    };
    Bytes rgba(301 * 207 * 4);
    std::mt19937 random(11);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = i % 4 == 3 ? std::uint8_t(random() % 3 == 0 ? random() : 255) : std::uint8_t(random());
    for (bool interlaced : {false, true}) {
        Bytes png = rgbaPng(301, 207, rgba, interlaced);
        ImagePtr full = expectOk(kit::decodeImage(png));
        ASSERT_EQ(full->width(), 301);
        for (const Case& test : cases) {
            std::string label = std::string(interlaced ? "interlaced, " : "") + "at least " +
                                std::to_string(test.minimum.width) + " × " +
                                std::to_string(test.minimum.height);
            ImagePtr reduced = expectOk(kit::decodeImage(png, test.minimum));
            ASSERT_EQ(reduced->width(), test.width) << label;
            ASSERT_EQ(reduced->height(), test.height) << label;
            // The same as decoding every pixel and then averaging the blocks (the alpha premultiplied
            // first in both), so the good filter that follows sees what it would have.
            std::vector<std::uint32_t> expected = boxAverages(*full, test.factor);
            int worst = 0;
            for (int y = 0; y < test.height; ++y)
                for (int x = 0; x < test.width; ++x)
                    worst = std::max(worst, channelDistance(reduced->rgbAt(x, y),
                                                            expected[std::size_t(y) * test.width + x]));
            EXPECT_LE(worst, 1) << label;
        }
    }
}

TEST(PngCodec, interlacedFilesDecodeAsTheirPlainTwins) {
    // libpng's simplified reader, which the decoder used before, got 16-bit interlaced files wrong.
    for (int bitDepth : {8, 16}) {
        for (bool opaque : {true, false}) {
            Bytes rgba(37 * 23 * 4);
            std::mt19937 random(bitDepth);
            for (std::size_t i = 0; i < rgba.size(); ++i)
                rgba[i] = i % 4 == 3 && opaque ? 255 : std::uint8_t(random());
            ImagePtr plain = expectOk(kit::decodeImage(rgbaPng(37, 23, rgba, false, bitDepth)));
            ImagePtr interlaced = expectOk(kit::decodeImage(rgbaPng(37, 23, rgba, true, bitDepth)));
            EXPECT_EQ(plain->pixelBytes(), interlaced->pixelBytes())
                << bitDepth << "-bit, " << (opaque ? "opaque" : "with alpha");
        }
    }
}

TEST(PngCodec, aTruncatedFileClaimingAHugeSizeFailsCleanly) {
    // Found by fuzzing: 200 bytes claiming 14142 × 14142 (just within maximumImagePixels) made the
    // decoder take 891 MB before it found the data missing.
    Bytes png =
        truncated(withPngDimensions(expectOk(kit::encodePng(*noisyImage(64, 64))), 14142, 14142), 200);
    kit::ImageInfo info = expectOk(kit::readImageInfo(png));
    EXPECT_EQ(info.width, 14142);
    for (Size minimum : {Size{75, 75}, Size{}}) {
        auto decoded = kit::decodeImage(png, minimum);
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.error().domain, "png");
        EXPECT_EQ(decoded.error().message.rfind("truncated or corrupt PNG data: ", 0), 0u)
            << decoded.error().message;
    }
}

TEST(ImageCodec, headersWithoutPixelsAreRefused) {
    Bytes jpeg = jpegOf(gradientImage(16, 16));
    // An abbreviated stream that only carries tables: start, a quantisation table, end.
    Bytes tables{0xFF, 0xD8};
    Bytes quantisation = segmentAt(jpeg, findMarker(jpeg, 0xDB));
    tables.insert(tables.end(), quantisation.begin(), quantisation.end());
    tables.insert(tables.end(), {0xFF, 0xD9});
    Bytes png = expectOk(kit::encodePng(*gradientImage(8, 8)));
    struct Case {
        const char* name;
        Bytes data;
        const char* message;
    };
    const Case cases[] = {
        {"JPEG start and end only", {0xFF, 0xD8, 0xFF, 0xD9}, "image has no pixels: 0 × 0"},
        {"JPEG of tables only", tables, "image has no pixels: 0 × 0"},
        {"PNG 0 pixels wide", withPngDimensions(png, 0, 8), "image has no pixels: 0 × 8"},
        {"PNG 0 pixels high", withPngDimensions(png, 8, 0), "image has no pixels: 8 × 0"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(errorOf(kit::readImageInfo(test.data)), test.message) << test.name;
        for (Size minimum : {Size{}, Size{75, 75}})
            EXPECT_EQ(errorOf(kit::decodeImage(test.data, minimum)), test.message) << test.name;
    }
}
