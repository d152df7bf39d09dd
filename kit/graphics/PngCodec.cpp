#include "kit/graphics/PngCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <png.h>

namespace kit {

namespace {

// Box sums of 8-bit channels stay within 32 bits up to this factor (4096² × 255 < 2³²); no display
// target asks for more.
constexpr std::uint32_t largestReduction = 4096;

std::uint32_t ceilingOfQuotient(std::uint32_t numerator, std::uint32_t denominator) {
    return numerator / denominator + (numerator % denominator != 0);
}

std::uint32_t readBigEndian32(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 |
           bytes[3];
}

// The IHDR chunk always comes first, right after the signature. libpng refuses an empty size too, but
// only as "Invalid IHDR data".
Result<void> checkHeaderSize(const Bytes& data) {
    if (data.size() < 24 || std::memcmp(&data[12], "IHDR", 4) != 0)
        return {};
    return checkImageHasPixels(readBigEndian32(&data[16]), readBigEndian32(&data[20]));
}

// The largest whole factor by which the image can shrink and still be at least minimumSize in both
// directions, partial blocks at the right and bottom edges counting as whole pixels (as JPEG's DCT
// scaling rounds up). 1 without a minimum size.
std::uint32_t reductionFactor(std::uint32_t width, std::uint32_t height, Size minimumSize) {
    if (!(minimumSize.width > 0) && !(minimumSize.height > 0))
        return 1;
    std::uint32_t limit = std::min(largestReduction, std::max(width, height));
    std::uint32_t factor = 1;
    while (factor < limit && ceilingOfQuotient(width, factor + 1) >= minimumSize.width &&
           ceilingOfQuotient(height, factor + 1) >= minimumSize.height)
        ++factor;
    return factor;
}

// Colour under fully transparent pixels is arbitrary, so it must not show: alpha is composited over
// black, which is also the premultiplied form Cairo draws with.
void premultiply(std::uint8_t* rgba, std::size_t pixelCount) {
    for (std::size_t i = 0; i < pixelCount * 4; i += 4) {
        unsigned alpha = rgba[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            rgba[i + c] = std::uint8_t((rgba[i + c] * alpha + 127) / 255);
    }
}

// Gathers decoded rows into the image, smaller by a whole factor: each pixel is the average of the
// factor × factor block of the full image it covers (fewer pixels at the right and bottom edges).
// Rows of a file that is not interlaced arrive in order and need one row of sums; the seven passes
// of an interlaced file scatter their pixels, so it keeps sums for the whole reduced image. Either
// way the memory follows the reduced size, not the size the file claims.
class RowReducer {
public:
    RowReducer(std::uint32_t width, std::uint32_t height, std::uint32_t factor, bool interlaced,
               bool hasAlpha)
        : m_width(width), m_height(height), m_factor(factor),
          m_reducedWidth(ceilingOfQuotient(width, factor)),
          m_reducedHeight(ceilingOfQuotient(height, factor)), m_interlaced(interlaced), m_hasAlpha(hasAlpha) {
        // Reserved, not touched: a truncated file that claims a huge size costs only the rows it has.
        m_pixels.reserve(std::size_t(m_reducedWidth) * m_reducedHeight * 4);
        if (m_factor > 1)
            m_sums.resize(std::size_t(m_reducedWidth) * (m_interlaced ? m_reducedHeight : 1) * 4);
    }

    /// Takes count 8-bit RGBA pixels of full-image row y, the first at column firstX and the others
    /// stepX apart. Rows that are not interlaced must come in order.
    void addRow(std::uint32_t y, std::uint32_t firstX, std::uint32_t stepX, std::uint8_t* rgba,
                std::uint32_t count) {
        if (m_hasAlpha)
            premultiply(rgba, count);
        if (m_factor == 1) {
            if (m_interlaced) {
                // The image grows down to the lowest row placed so far; within the reserve it stays put.
                std::size_t end = (std::size_t(y) + 1) * m_width * 4;
                if (m_pixels.size() < end)
                    m_pixels.resize(end);
                std::uint8_t* row = &m_pixels[std::size_t(y) * m_width * 4];
                for (std::uint32_t i = 0; i < count; ++i)
                    std::memcpy(&row[std::size_t(firstX + i * stepX) * 4], &rgba[std::size_t(i) * 4], 4);
            } else {
                m_pixels.insert(m_pixels.end(), rgba, rgba + std::size_t(count) * 4);
            }
            return;
        }
        std::uint32_t* sums = &m_sums[m_interlaced ? std::size_t(y / m_factor) * m_reducedWidth * 4 : 0];
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t* sum = &sums[std::size_t((firstX + i * stepX) / m_factor) * 4];
            const std::uint8_t* pixel = &rgba[std::size_t(i) * 4];
            sum[0] += pixel[0], sum[1] += pixel[1], sum[2] += pixel[2], sum[3] += pixel[3];
        }
        if (!m_interlaced && (y % m_factor == m_factor - 1 || y == m_height - 1)) {
            appendAverages(y / m_factor, sums);
            std::fill(m_sums.begin(), m_sums.end(), 0);
        }
    }

    /// The image, once every row has been added.
    ImagePtr finish() {
        if (m_factor > 1 && m_interlaced) {
            for (std::uint32_t row = 0; row < m_reducedHeight; ++row)
                appendAverages(row, &m_sums[std::size_t(row) * m_reducedWidth * 4]);
            m_sums = {};
        }
        return Image::create(int(m_reducedWidth), int(m_reducedHeight), std::move(m_pixels));
    }

private:
    // Appends reduced row `row` from its sums, each divided by the number of pixels its block holds.
    void appendAverages(std::uint32_t row, const std::uint32_t* sums) {
        std::uint32_t rows = std::min(m_factor, m_height - row * m_factor);
        for (std::uint32_t x = 0; x < m_reducedWidth; ++x) {
            std::uint32_t count = std::min(m_factor, m_width - x * m_factor) * rows;
            for (std::size_t c = 0; c < 4; ++c)
                m_pixels.push_back(std::uint8_t((sums[x * 4 + c] + count / 2) / count));
        }
    }

    std::uint32_t m_width, m_height, m_factor, m_reducedWidth, m_reducedHeight;
    bool m_interlaced, m_hasAlpha;
    std::vector<std::uint32_t> m_sums;
    Bytes m_pixels;
};

// Reads a PNG from memory through libpng's row-by-row interface. libpng reports an error by a long
// jump back to the setjmp of the member that called it, skipping libpng's own frames only: those
// members make nothing that needs destroying after their setjmp.
class PngDecoder {
public:
    explicit PngDecoder(const Bytes& data) : m_data(data) {
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &PngDecoder::fail, &PngDecoder::warn);
        if (m_png)
            m_info = png_create_info_struct(m_png);
        if (m_png)
            png_set_read_fn(m_png, this, &PngDecoder::read);
    }
    ~PngDecoder() { png_destroy_read_struct(&m_png, &m_info, nullptr); }
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    /// Reads the chunks before the image data; false with a message when they are unreadable.
    bool readHeader() {
        if (!m_png || !m_info) {
            std::snprintf(m_message, sizeof m_message, "cannot start the PNG decoder");
            return false;
        }
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        // Damage that libpng can work around (a bad ancillary chunk) is no reason to refuse a photo.
        png_set_benign_errors(m_png, 1);
        png_read_info(m_png, m_info);
        m_width = png_get_image_width(m_png, m_info);
        m_height = png_get_image_height(m_png, m_info);
        m_colorType = png_get_color_type(m_png, m_info);
        m_bitDepth = png_get_bit_depth(m_png, m_info);
        m_interlaced = png_get_interlace_type(m_png, m_info) != PNG_INTERLACE_NONE;
        m_hasAlpha = (m_colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(m_png, m_info, PNG_INFO_tRNS);
        return true;
    }

    /// Decodes every row as 8-bit RGBA and hands it to the reducer, in full-image coordinates. row
    /// holds width × 4 bytes.
    bool readRows(RowReducer& reducer, std::uint8_t* row) {
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        setUpTransformations();
        if (png_get_rowbytes(m_png, m_info) != std::size_t(m_width) * 4)
            png_error(m_png, "rows are not decoded as 8-bit RGBA");
        // Without libpng's interlace handling each pass comes as a small image of its own, whose
        // pixels the reducer places; libpng skips the passes that hold no pixels.
        int passes = m_interlaced ? PNG_INTERLACE_ADAM7_PASSES : 1;
        for (int pass = 0; pass < passes; ++pass) {
            std::uint32_t columns = m_interlaced ? PNG_PASS_COLS(m_width, pass) : m_width;
            std::uint32_t rows = m_interlaced ? PNG_PASS_ROWS(m_height, pass) : m_height;
            if (columns == 0 || rows == 0)
                continue;
            std::uint32_t firstX = m_interlaced ? PNG_PASS_START_COL(pass) : 0;
            std::uint32_t stepX = m_interlaced ? PNG_PASS_COL_OFFSET(pass) : 1;
            for (std::uint32_t passRow = 0; passRow < rows; ++passRow) {
                png_read_row(m_png, row, nullptr);
                std::uint32_t y = m_interlaced ? PNG_ROW_FROM_PASS_ROW(passRow, pass) : passRow;
                reducer.addRow(y, firstX, stepX, row, columns);
            }
        }
        return true;
    }

    std::uint32_t width() const { return m_width; }
    std::uint32_t height() const { return m_height; }
    bool isInterlaced() const { return m_interlaced; }
    bool hasAlpha() const { return m_hasAlpha; }

    Error error(const std::string& problem) const { return makeError("png", problem + ": " + m_message); }

private:
    // The conversions libpng's simplified reader makes for 8-bit RGBA, so that pixels come out as
    // they always have: palettes, low bit depths and transparency expanded, grey made RGB, 16-bit
    // channels scaled, and the file's gamma corrected to sRGB. Untagged 16-bit files are taken as
    // sRGB rather than linear light, as browsers take them: editors that write them mean sRGB.
    void setUpTransformations() {
        png_set_expand(m_png);
        if (!(m_colorType & PNG_COLOR_MASK_COLOR))
            png_set_gray_to_rgb(m_png);
        png_set_alpha_mode_fixed(m_png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
        if (m_bitDepth == 16)
            png_set_scale_16(m_png);
        if (!m_hasAlpha)
            png_set_add_alpha(m_png, 0xFF, PNG_FILLER_AFTER);
        png_set_alpha_mode_fixed(m_png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
        png_read_update_info(m_png, m_info);
    }

    static void fail(png_structp png, png_const_charp message) {
        auto* decoder = static_cast<PngDecoder*>(png_get_error_ptr(png));
        std::snprintf(decoder->m_message, sizeof decoder->m_message, "%s", message);
        png_longjmp(png, 1);
    }

    static void warn(png_structp, png_const_charp) {}

    static void read(png_structp png, png_bytep out, std::size_t length) {
        auto* decoder = static_cast<PngDecoder*>(png_get_io_ptr(png));
        if (decoder->m_data.size() - decoder->m_offset < length)
            png_error(png, "the data ends before the image does");
        std::memcpy(out, decoder->m_data.data() + decoder->m_offset, length);
        decoder->m_offset += length;
    }

    const Bytes& m_data;
    std::size_t m_offset = 0;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    char m_message[160] = "";
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    int m_colorType = 0;
    int m_bitDepth = 0;
    bool m_interlaced = false;
    bool m_hasAlpha = false;
};

} // namespace

Result<ImageInfo> readPngInfo(const Bytes& data) {
    if (auto sized = checkHeaderSize(data); !sized)
        return sized.error();
    PngDecoder decoder(data);
    if (!decoder.readHeader())
        return decoder.error("unreadable PNG header");
    return ImageInfo{ImageFormat::png, int(decoder.width()), int(decoder.height()), 1};
}

Result<ImagePtr> decodePng(const Bytes& data, Size minimumSize) {
    if (auto sized = checkHeaderSize(data); !sized)
        return sized.error();
    PngDecoder decoder(data);
    if (!decoder.readHeader())
        return decoder.error("unreadable PNG header");
    if (auto allowed = checkImageSize(decoder.width(), decoder.height()); !allowed)
        return allowed.error();
    std::uint32_t factor = reductionFactor(decoder.width(), decoder.height(), minimumSize);
    RowReducer reducer(decoder.width(), decoder.height(), factor, decoder.isInterlaced(), decoder.hasAlpha());
    Bytes row(std::size_t(decoder.width()) * 4);
    if (!decoder.readRows(reducer, row.data()))
        return decoder.error("truncated or corrupt PNG data");
    return reducer.finish();
}

Result<Bytes> encodePng(const Image& image) {
    if (image.width() == 0 || image.height() == 0)
        return makeError("png", "cannot encode an empty image");
    Bytes rgb(std::size_t(image.width()) * image.height() * 3);
    const std::uint8_t* source = image.pixels();
    for (std::size_t i = 0, j = 0; i < rgb.size(); i += 3, j += 4) {
        rgb[i] = source[j];
        rgb[i + 1] = source[j + 1];
        rgb[i + 2] = source[j + 2];
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width());
    png.height = png_uint_32(image.height());
    png.format = PNG_FORMAT_RGB;
    Bytes output(PNG_IMAGE_PNG_SIZE_MAX(png));
    png_alloc_size_t outputSize = output.size();
    if (!png_image_write_to_memory(&png, output.data(), &outputSize, 0, rgb.data(), 0, nullptr))
        return makeError("png", std::string("cannot encode PNG: ") + png.message);
    output.resize(outputSize);
    return output;
}

} // namespace kit
