/*
 * Tests the row-by-row JPEG reader and writer against the whole-image codec. The reader cases
 * encode one synthetic image with TurboJPEG in several subsamplings, progressive mode and CMYK,
 * and write it to a temporary file. Each reader then skips a quarter of the rows and reads the
 * rest in chunks of at most seven, matching each chunk against the same rows of a one-call decode
 * at the same minimum size. Damaged or missing files must fail with an expected error domain,
 * either at open or while reading. The writer cases feed rows sixteen at a time into an atomic
 * file, require output byte-identical to encodeJpeg, and check that bad sizes and unfinished
 * images are refused.
 */
#include "kit/foundation/AtomicFile.h"
#include "kit/foundation/Files.h"
#include "kit/graphics/ImageCodec.h"
#include "kit/graphics/JpegScanlineReader.h"
#include "kit/graphics/JpegScanlineWriter.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestPhotos.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

using testing_support::TemporaryFolder;

namespace {

// Every call writes to the same photo.jpg, so each case overwrites the file left by the previous
// one.
std::string written(const TemporaryFolder& folder, const kit::Bytes& jpeg) {
    std::string path = folder.path() + "/photo.jpg";
    EXPECT_TRUE(kit::writeFileAtomically(path, jpeg));
    return path;
}

// Rows first to first + count - 1 of an image, as bytes.
kit::Bytes rowsOf(const kit::Image& image, int first, int count) {
    // Rows are located by stride: for first 10 and count 7, the copy runs from 10 * stride up to
    // 17 * stride.
    auto start = image.pixels() + std::size_t(first) * image.stride();
    return kit::Bytes(start, start + std::size_t(count) * image.stride());
}

} // namespace

TEST(JpegScanlineReader, rowsAreThoseOfTheWholeDecodeForEveryKindOfJpeg) {
    struct Case {
        const char* name;
        int pixelFormat, subsampling, quality, flags;
    };
    const Case cases[] = {
        {"4:2:0", TJPF_RGBX, TJSAMP_420, 90, 0},
        {"4:2:2", TJPF_RGBX, TJSAMP_422, 80, 0},
        {"4:4:4", TJPF_RGBX, TJSAMP_444, 95, 0},
        {"greyscale", TJPF_RGBX, TJSAMP_GRAY, 85, 0},
        {"progressive", TJPF_RGBX, TJSAMP_420, 75, TJFLAG_PROGRESSIVE},
        {"inverted CMYK", TJPF_CMYK, TJSAMP_444, 90, 0},
    };
    const int width = 101, height = 77;
    kit::ImagePtr image = testing_support::makeDetailedImage(width, height);
    // No minimum (full size), then minimums that only 1/2, 1/4 and 1/8 of the size still cover.
    const kit::Size minimums[] = {{}, {50, 30}, {26, 19}, {13, 10}};
    TemporaryFolder folder;
    for (const auto& c : cases) {
        kit::Bytes jpeg = testing_support::turboJpeg(image->pixelBytes(), width, height, c.pixelFormat,
                                                     c.subsampling, c.quality, c.flags);
        auto path = written(folder, jpeg);
        for (kit::Size minimum : minimums) {
            // TurboJPEG decoding the bytes in one call is the reference.
            auto whole = kit::decodeImage(jpeg, minimum);
            ASSERT_TRUE(whole) << c.name;
            // Four bytes per pixel, so the reader is expected to produce the same four-channel row
            // layout as decodeImage.
            const int rowsHigh = whole.value()->height(), rowBytes = whole.value()->width() * 4;
            auto reader = kit::JpegScanlineReader::open(path, minimum);
            ASSERT_TRUE(reader) << c.name << ": " << reader.error().describe();
            EXPECT_EQ(reader.value()->width(), whole.value()->width()) << c.name << " at " << minimum.width;
            ASSERT_EQ(reader.value()->height(), rowsHigh) << c.name << " at " << minimum.width;
            // Skipping lands mid-way through a block row of the subsampled colours; reads straddle them.
            const int skipped = rowsHigh / 4;
            ASSERT_TRUE(reader.value()->skipRows(skipped)) << c.name;
            for (int first = skipped; first < rowsHigh;) {
                const int count = std::min(7, rowsHigh - first);
                kit::Bytes rows(std::size_t(count) * std::size_t(rowBytes));
                ASSERT_TRUE(reader.value()->readRows(rows.data(), count)) << c.name << " at row " << first;
                EXPECT_TRUE(rows == rowsOf(*whole.value(), first, count))
                    << c.name << " at " << minimum.width << ", row " << first;
                first += count;
            }
            // Every row has now been consumed, so asking for one more must fail.
            kit::Bytes beyond(static_cast<std::size_t>(rowBytes));
            EXPECT_FALSE(reader.value()->readRows(beyond.data(), 1)) << c.name;
        }
    }
}

TEST(JpegScanlineReader, damagedFilesAreErrorsNotCrashes) {
    TemporaryFolder folder;
    kit::ImagePtr image = testing_support::makeDetailedImage(200, 160);
    kit::Bytes jpeg = kit::encodeJpeg(*image, 0.9).value();
    struct Case {
        const char* name;
        kit::Bytes bytes;
        // Truncated files still have an intact header, so they open and only fail once rows are
        // read.
        bool opens;
        const char* domain;
    };
    const Case cases[] = {
        {"not a JPEG", kit::Bytes{'h', 'e', 'l', 'l', 'o'}, false, "jpeg"},
        {"cut off a tenth in", kit::Bytes(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() / 10)),
         true, "jpeg"},
        {"cut off half way", kit::Bytes(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() / 2)), true,
         "jpeg"},
        {"claims 30000 x 30000", testing_support::jpegClaimingSize(30000, 30000), false, "image"},
    };
    for (const auto& c : cases) {
        auto reader = kit::JpegScanlineReader::open(written(folder, c.bytes));
        // Asserting here stops the case before it uses a reader that was expected not to exist.
        ASSERT_EQ(reader.ok(), c.opens) << c.name;
        if (!reader) {
            EXPECT_EQ(reader.error().domain, c.domain) << c.name;
            continue;
        }
        // Room for all 160 rows of the 200-wide image; reading them all must reach the part the
        // truncation removed.
        kit::Bytes rows(std::size_t(200) * 160 * 4);
        auto read = reader.value()->readRows(rows.data(), 160);
        ASSERT_FALSE(read) << c.name;
        EXPECT_EQ(read.error().domain, c.domain) << c.name;
        EXPECT_NE(read.error().message.find("truncated or corrupt JPEG data"), std::string::npos)
            << c.name << ": " << read.error().describe();
    }
    // A file that does not exist fails in the "file" domain rather than "jpeg".
    EXPECT_EQ(kit::JpegScanlineReader::open(folder.path() + "/missing.jpg").error().domain, "file");
}

TEST(JpegScanlineWriter, writesTheBytesOfTheWholeImageEncoder) {
    struct Case {
        int width, height;
        double quality;
    };
    // Odd sizes leave partial blocks at the right and bottom; 0.97 switches to the accurate DCT.
    const Case cases[] = {{1, 1, 0.75}, {37, 23, 0.75}, {160, 120, 0.5}, {161, 121, 0.97}};
    TemporaryFolder folder;
    for (const auto& c : cases) {
        kit::ImagePtr image = testing_support::makeDetailedImage(c.width, c.height);
        const std::string path = folder.path() + "/out.jpg";
        {
            // The inner scope ends the file and writer before the written bytes are read back.
            auto file = kit::AtomicFile::create(path).value();
            auto writer =
                kit::JpegScanlineWriter::create(file->stream(), c.width, c.height, c.quality).value();
            // Rows go in batches of 16 with a shorter final batch; a height of 23 gives 16 rows,
            // then 7.
            for (int first = 0; first < c.height; first += 16) {
                const int count = std::min(16, c.height - first);
                ASSERT_TRUE(writer->writeRows(image->pixels() + std::size_t(first) * image->stride(), count));
            }
            EXPECT_FALSE(writer->writeRows(image->pixels(), 1)) << "a row past the last";
            ASSERT_TRUE(writer->finish());
            // The writer is released before commit, so nothing writes to the stream after the file
            // is committed.
            writer.reset();
            ASSERT_TRUE(file->commit());
        }
        // The streamed file must equal, byte for byte, what the whole-image encoder produces at
        // the same quality.
        EXPECT_EQ(kit::readFile(path).value(), kit::encodeJpeg(*image, c.quality).value())
            << c.width << " x " << c.height << " at " << c.quality;
    }
}

TEST(JpegScanlineWriter, refusesSizesJpegCannotHoldAndUnfinishedImages) {
    TemporaryFolder folder;
    auto file = kit::AtomicFile::create(folder.path() + "/out.jpg").value();
    // A zero width is refused.
    EXPECT_FALSE(kit::JpegScanlineWriter::create(file->stream(), 0, 10, 0.8));
    // JPEG stores each dimension in 16 bits, so the largest width it can hold is 65535 and 70000
    // is refused.
    EXPECT_FALSE(kit::JpegScanlineWriter::create(file->stream(), 70000, 10, 0.8));
    auto writer = kit::JpegScanlineWriter::create(file->stream(), 8, 8, 0.8).value();
    kit::Bytes row(8 * 4, 128);
    ASSERT_TRUE(writer->writeRows(row.data(), 1));
    // Only one of the eight rows was written, so finishing must fail instead of producing a short
    // image.
    EXPECT_FALSE(writer->finish()) << "seven rows are missing";
}
