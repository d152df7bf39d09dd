#include "kit/graphics/Exif.h"

#include "tests/kit/graphics/ExifBuilder.h"

#include <gtest/gtest.h>
#include <random>

using namespace exif_builder;
using kit::Bytes;

namespace {

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

const Bytes startOfImage{0xFF, 0xD8};
const Bytes startOfScan{0xFF, 0xDA, 0x00, 0x02};
const Bytes jfif = segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
const Bytes xmp = segment(0xE1, {'h', 't', 't', 'p', ':', '/', '/', 'n', 's', '.', 'a', 'd', 'o', 'b', 'e'});

int parseTiff(const Bytes& tiff) {
    // An exact-size heap copy, so any read past the end is caught by AddressSanitizer.
    auto copy = std::make_unique<std::uint8_t[]>(tiff.size());
    std::copy(tiff.begin(), tiff.end(), copy.get());
    return kit::exifOrientation(copy.get(), tiff.size());
}

int parseJpeg(const Bytes& jpeg) {
    auto copy = std::make_unique<std::uint8_t[]>(jpeg.size());
    std::copy(jpeg.begin(), jpeg.end(), copy.get());
    return kit::jpegExifOrientation(copy.get(), jpeg.size());
}

Bytes truncated(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

Bytes withByte(Bytes bytes, std::size_t index, std::uint8_t value) {
    bytes[index] = value;
    return bytes;
}

struct TiffCase {
    const char* name;
    Bytes tiff;
    int expected;
};

} // namespace

TEST(Exif, readsTheOrientationTagOfIfdZero) {
    const std::vector<TiffCase> cases = {
        {"little-endian 6", orientationBlock(6), 6},
        {"big-endian 8", orientationBlock(8, true), 8},
        {"big-endian 3", orientationBlock(3, true), 3},
        {"after other tags",
         tiffBlock({{0x010F, 2, 4, 0}, {0x0110, 2, 4, 0}, {orientationTag, shortType, 1, 5}}), 5},
        {"IFD further on",
         [] {
             Bytes tiff = tiffBlock({{orientationTag, shortType, 1, 7}}, false, 12);
             tiff.insert(tiff.begin() + 8, {0xAA, 0xBB, 0xCC, 0xDD});
             return tiff;
         }(),
         7},
        {"no orientation tag", tiffBlock({{0x010F, 2, 4, 0}}), 1},
        {"no entries", tiffBlock({}), 1},
        {"orientation 0", orientationBlock(0), 1},
        {"orientation 9", orientationBlock(9), 1},
        {"orientation 0xFFFF", orientationBlock(0xFFFF), 1},
        {"stored as LONG", tiffBlock({{orientationTag, longType, 1, 6}}), 1},
        {"count of zero", tiffBlock({{orientationTag, shortType, 0, 6}}), 1},
        {"unknown byte order", withByte(withByte(orientationBlock(6), 0, 'X'), 1, 'X'), 1},
        {"mixed byte order", withByte(orientationBlock(6), 1, 'M'), 1},
        {"wrong magic", withByte(orientationBlock(6), 2, 43), 1},
        {"IFD offset past the end", tiffBlock({{orientationTag, shortType, 1, 6}}, false, 0xFFFFFFF0), 1},
        {"IFD offset at the last byte", tiffBlock({{orientationTag, shortType, 1, 6}}, false, 25), 1},
        {"entry cut short", truncated(orientationBlock(6), 8 + 2 + 9), 1},
        {"entry count beyond the data", withByte(withByte(tiffBlock({{0x010F, 2, 4, 0}}), 8, 0xFF), 9, 0xFF),
         1},
        {"header only", truncated(orientationBlock(6), 8), 1},
        {"shorter than a header", truncated(orientationBlock(6), 7), 1},
        {"empty", {}, 1},
    };
    for (const TiffCase& test : cases)
        EXPECT_EQ(parseTiff(test.tiff), test.expected) << test.name;
}

TEST(Exif, findsTheExifSegmentAmongJpegMarkers) {
    const Bytes exif6 = exifSegment(orientationBlock(6));
    const std::vector<TiffCase> cases = {
        {"right after the start", concat({startOfImage, exif6, startOfScan}), 6},
        {"after JFIF", concat({startOfImage, jfif, exif6, startOfScan}), 6},
        {"after fill bytes", concat({startOfImage, {0xFF, 0xFF}, exif6, startOfScan}), 6},
        {"after a standalone marker", concat({startOfImage, {0xFF, 0xD0}, exif6}), 6},
        {"after an XMP APP1", concat({startOfImage, xmp, exif6}), 6},
        {"the first of two", concat({startOfImage, exif6, exifSegment(orientationBlock(3))}), 6},
        {"behind the scan", concat({startOfImage, startOfScan, exif6}), 1},
        {"behind the end", concat({startOfImage, {0xFF, 0xD9}, exif6}), 1},
        {"no metadata", concat({startOfImage, jfif, startOfScan}), 1},
        {"no start-of-image", concat({jfif, exif6}), 1},
        {"start-of-image only", startOfImage, 1},
        {"garbage between segments", concat({startOfImage, {0x00, 0x12, 0x34, 0x56}, exif6}), 1},
        {"segment length past the end", truncated(concat({startOfImage, exif6}), 20), 1},
        {"segment length of zero", concat({startOfImage, {0xFF, 0xE1, 0x00, 0x00}, exif6}), 1},
        {"segment length of one", concat({startOfImage, {0xFF, 0xE1, 0x00, 0x01}, exif6}), 1},
        {"signature cut short", concat({startOfImage, segment(0xE1, {'E', 'x', 'i', 'f'})}), 1},
        {"signature misspelt", concat({startOfImage, segment(0xE1, {'E', 'x', 'i', 'F', 0, 0})}), 1},
        // The segment's own length bounds the block even when the missing bytes follow it.
        {"block cut by its segment",
         [] {
             Bytes tiff = orientationBlock(6);
             Bytes cut(tiff.begin(), tiff.begin() + 19), rest(tiff.begin() + 19, tiff.end());
             return concat({startOfImage, exifSegment(cut), rest});
         }(),
         1},
    };
    for (const TiffCase& test : cases)
        EXPECT_EQ(parseJpeg(test.tiff), test.expected) << test.name;
}

TEST(Exif, survivesEveryTruncationAndRandomDamage) {
    const Bytes jpeg = concat({startOfImage, jfif, xmp, exifSegment(orientationBlock(8, true)), startOfScan});
    for (std::size_t size = 0; size <= jpeg.size(); ++size) {
        int orientation = parseJpeg(truncated(jpeg, size));
        EXPECT_TRUE(orientation == 1 || (orientation == 8 && size >= jpeg.size() - startOfScan.size()))
            << "cut at " << size << " read " << orientation;
    }
    std::mt19937 random(1234);
    for (int round = 0; round < 2000; ++round) {
        Bytes damaged = jpeg;
        for (int flips = 0; flips < 3; ++flips)
            damaged[random() % damaged.size()] = std::uint8_t(random());
        int orientation = parseJpeg(damaged);
        EXPECT_GE(orientation, 1);
        EXPECT_LE(orientation, 8);
    }
}
