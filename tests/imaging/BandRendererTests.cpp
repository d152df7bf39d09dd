/*
 * Checks the band renderer, which pulls rows of a photo from a reader callback, filters them and
 * hands the finished rows to a writer callback one band at a time. The render helper builds a
 * renderer for a chosen band height and feeds it a detailed test image through ImageRows. It
 * collects what the writer receives and what the progress callback reports, and can make the
 * reader or the writer fail at a chosen call. The tests then check that any band height gives the
 * same colours as one whole-image band, and that the first failing callback ends the render.
 */
#include "imaging/vltBandRenderer.h"
#include "tests/support/TestPhotos.h"

#include <gtest/gtest.h>

namespace {

// Kept small so that every band height from 1 row to the whole image can be rendered quickly, with
// and without filters.
constexpr int width = 48, height = 40;

// Clears the default flag of each listed filter before setting its value, so that focus, noise
// reduction, shadows and highlights, and contrast all take part in one render.
vltFilterSettings everyKindOfFilter() {
    vltFilterSettings settings;
    const struct {
        const char* filter;
        const char* key;
        float value;
    } values[] = {{"Focus", "focus", 1.7f},
                  {"Noise Reduction", "threshold", 0.3f},
                  {"Shadows & Highlights", "shadows", 0.5f},
                  {"Shadows & Highlights", "highlights", 0.4f},
                  {"Contrast", "contrast", 1.3f},
                  {"Contrast", "brightness", 0.05f}};
    for (const auto& value : values) {
        settings.setDefault(value.filter, false);
        settings.setValue(value.filter, value.key, value.value);
    }
    return settings;
}

/// Reads rows of the image in order, counting the rows asked for.
struct ImageRows {
    kit::ImagePtr image;
    int next = 0;
    // -1 never matches, because calls starts at 0 and only grows, so the reader fails only when a
    // test asks it to.
    int failAtCall = -1;
    int calls = 0;

    kit::Result<void> operator()(std::uint8_t* rgbx, int rows) {
        // Compares before counting, so failAtCall 3 fails the fourth call. The error is returned
        // before any copy, so next still names the first row that was not delivered.
        if (calls++ == failAtCall)
            return kit::makeError("jpeg", "damaged at row " + std::to_string(next));
        // Copies the requested number of whole rows, starting at the stride offset of row next,
        // which lets the reader serve bands of any height in order.
        std::copy_n(image->pixels() + std::size_t(next) * image->stride(),
                    std::size_t(rows) * image->stride(), rgbx);
        next += rows;
        return {};
    }
};

struct Rendered {
    kit::Result<void> result;
    kit::Bytes rows;
    std::vector<int> progress;
};

// The third argument is a pixel budget. The test expects the renderer to turn it back into exactly
// bandRows rows: for example, bandRows 7 gives 7 × 48 = 336 pixels, which is 7 rows of 48.
Rendered render(const vltFilterSettings& settings, int bandRows, int failAtRead = -1, int failAtWrite = -1) {
    const vltBandRenderer renderer(settings, width, height, bandRows * width);
    EXPECT_EQ(renderer.bandRows(), bandRows);
    ImageRows source{testing_support::makeDetailedImage(width, height)};
    source.failAtCall = failAtRead;
    Rendered rendered{{}, {}, {}};
    int writes = 0;
    // The reader is wrapped by reference so that source.next can be checked once the render
    // returns.
    rendered.result = renderer.render([&](std::uint8_t* rgbx, int rows) { return source(rgbx, rows); },
                                      [&](const std::uint8_t* rgbx, int rows) -> kit::Result<void> {
                                          // Also compares before counting: failAtWrite 1 lets the
                                          // first band through and fails the second.
                                          if (writes++ == failAtWrite)
                                              return kit::makeError("file", "disk full");
                                          rendered.rows.insert(rendered.rows.end(), rgbx,
                                                               rgbx + std::size_t(rows) * width * 4);
                                          return {};
                                      },
                                      [&](int done, int count) {
                                          // Every progress report must carry the same total band
                                          // count that the renderer gives.
                                          EXPECT_EQ(count, renderer.bandCount());
                                          rendered.progress.push_back(done);
                                      });
    // Only a finished render is expected to have read all 40 rows, each exactly once.
    if (rendered.result) {
        EXPECT_EQ(source.next, height) << "every row read once";
    }
    return rendered;
}

// The colour bytes only: the fourth byte of a finished pixel means nothing.
kit::Bytes colours(const kit::Bytes& rgbx) {
    // Keeps three bytes of every four: 8 bytes of two pixels become 6 bytes.
    kit::Bytes rgb;
    for (std::size_t i = 0; i < rgbx.size(); i += 4)
        rgb.insert(rgb.end(), rgbx.begin() + std::ptrdiff_t(i), rgbx.begin() + std::ptrdiff_t(i + 3));
    return rgb;
}

} // namespace

// Runs once with the filters and once without. The unfiltered output must match the source colours
// exactly, and the filtered output must not.
TEST(BandRenderer, BandsOfAnyHeightGiveTheRowsOfOneBand) {
    for (bool filtered : {true, false}) {
        const vltFilterSettings settings = filtered ? everyKindOfFilter() : vltFilterSettings();
        Rendered whole = render(settings, height);
        ASSERT_TRUE(whole.result);
        ASSERT_EQ(whole.progress, std::vector<int>{1});
        EXPECT_EQ(colours(whole.rows) ==
                      colours(testing_support::makeDetailedImage(width, height)->pixelBytes()),
                  !filtered)
            << "the filters change pixels, and only they do";
        // Bands thinner than the split's halo, as thick, thicker, and one that leaves a short last band.
        for (int bandRows : {1, 2, 3, 4, 7, 13, height - 1}) {
            Rendered banded = render(settings, bandRows);
            ASSERT_TRUE(banded.result) << bandRows;
            EXPECT_EQ(colours(banded.rows), colours(whole.rows)) << "bands of " << bandRows << " rows";
            std::vector<int> expected;
            // Expects one report per band, numbered from 1 to the rounded-up band count: bands of
            // 13 rows give (40 + 12) / 13 = 4 bands (13, 13, 13 and 1 rows), so the reports are 1,
            // 2, 3, 4.
            for (int band = 1; band <= (height + bandRows - 1) / bandRows; ++band)
                expected.push_back(band);
            EXPECT_EQ(banded.progress, expected) << bandRows;
        }
    }
}

// The fourth reader call fails. The test expects the three bands before it to be written in full,
// which is 3 × 8 rows × 48 pixels × 4 bytes = 4608 bytes, and the error to come back unchanged.
TEST(BandRenderer, TheFirstErrorOfTheReaderOrTheWriterEndsTheRender) {
    const int bandRows = 8;
    Rendered badRead = render(everyKindOfFilter(), bandRows, 3);
    ASSERT_FALSE(badRead.result);
    EXPECT_EQ(badRead.result.error().message.rfind("damaged at row ", 0), 0u)
        << badRead.result.error().message;
    EXPECT_EQ(badRead.progress, (std::vector<int>{1, 2, 3})) << "the bands before the damage are written";
    EXPECT_EQ(badRead.rows.size(), std::size_t(3 * bandRows * width * 4));

    // The second write fails. Progress stops at band 1, and the error is described as its domain,
    // a colon, and its message.
    Rendered badWrite = render(everyKindOfFilter(), bandRows, -1, 1);
    ASSERT_FALSE(badWrite.result);
    EXPECT_EQ(badWrite.result.error().describe(), "file: disk full");
    EXPECT_EQ(badWrite.progress, std::vector<int>{1});
}
