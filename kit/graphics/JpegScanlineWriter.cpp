#include "kit/graphics/JpegScanlineWriter.h"

#include "kit/graphics/JpegCodec.h"
#include "kit/graphics/JpegErrorManager.h"

#include <algorithm>

namespace kit {

namespace {

constexpr int rowsPerCall = 16;

} // namespace

struct JpegScanlineWriter::Encoder {
    jpeg_compress_struct info{};
    JpegErrorManager error;
    bool created = false;

    ~Encoder() {
        if (created)
            jpeg_destroy_compress(&info);
    }

    /// encodeJpeg's settings, in the order TurboJPEG applies them: baseline, 4:2:0, the fast DCT
    /// below quality 96.
    Result<void> start(std::FILE* stream, int width, int height, int quality) {
        KIT_JPEG_GUARD(error, "cannot encode JPEG");
        info.err = error.install();
        jpeg_create_compress(&info);
        created = true;
        info.image_width = JDIMENSION(width);
        info.image_height = JDIMENSION(height);
        info.in_color_space = JCS_EXT_RGBX;
        info.input_components = 4;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, quality, TRUE);
        info.dct_method = quality >= 96 ? JDCT_ISLOW : JDCT_FASTEST;
        jpeg_set_colorspace(&info, JCS_YCbCr);
        info.comp_info[0].h_samp_factor = 2;
        info.comp_info[0].v_samp_factor = 2;
        for (int component = 1; component < 3; ++component) {
            info.comp_info[component].h_samp_factor = 1;
            info.comp_info[component].v_samp_factor = 1;
        }
        jpeg_stdio_dest(&info, stream);
        jpeg_start_compress(&info, TRUE);
        return {};
    }
};

Result<std::unique_ptr<JpegScanlineWriter>> JpegScanlineWriter::create(std::FILE* stream, int width,
                                                                       int height, double quality) {
    KIT_TRY(checkJpegEncodable(width, height));
    auto encoder = std::make_unique<Encoder>();
    KIT_TRY(encoder->start(stream, width, height, libjpegQuality(quality)));
    return std::unique_ptr<JpegScanlineWriter>(new JpegScanlineWriter(std::move(encoder)));
}

JpegScanlineWriter::JpegScanlineWriter(std::unique_ptr<Encoder> encoder) : m_encoder(std::move(encoder)) {}

JpegScanlineWriter::~JpegScanlineWriter() = default;

Result<void> JpegScanlineWriter::writeRows(const std::uint8_t* rgbx, int count) {
    jpeg_compress_struct& info = m_encoder->info;
    if (count < 0 || info.next_scanline + unsigned(count) > info.image_height)
        return makeError("jpeg", "writing past the last row");
    const std::size_t stride = std::size_t(info.image_width) * 4;
    KIT_JPEG_GUARD(m_encoder->error, "cannot encode JPEG");
    JSAMPROW rows[rowsPerCall];
    for (int done = 0; done < count;) {
        const int given = std::min(rowsPerCall, count - done);
        // libjpeg only reads the rows it is given.
        for (int i = 0; i < given; ++i)
            rows[i] = const_cast<std::uint8_t*>(rgbx + std::size_t(done + i) * stride);
        done += int(jpeg_write_scanlines(&info, rows, JDIMENSION(given)));
    }
    return {};
}

Result<void> JpegScanlineWriter::finish() {
    jpeg_compress_struct& info = m_encoder->info;
    if (info.next_scanline != info.image_height)
        return makeError("jpeg", "the image ends before its last row");
    KIT_JPEG_GUARD(m_encoder->error, "cannot encode JPEG");
    jpeg_finish_compress(&info);
    return {};
}

} // namespace kit
