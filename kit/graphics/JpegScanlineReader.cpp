#include "kit/graphics/JpegScanlineReader.h"

#include "kit/foundation/Files.h"
#include "kit/graphics/Exif.h"
#include "kit/graphics/ImageCodec.h"
#include "kit/graphics/JpegCodec.h"
#include "kit/graphics/JpegErrorManager.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kit {

namespace {

constexpr int exifMarker = JPEG_APP0 + 1;
constexpr char exifSignature[] = "Exif\0";
constexpr std::size_t exifSignatureLength = 6;
// decodeJpeg's limit: a progressive file with more scans than this is refused as hostile.
constexpr int mostScans = 500;
constexpr int rowsPerCall = 16;

bool isCmyk(J_COLOR_SPACE space) {
    return space == JCS_CMYK || space == JCS_YCCK;
}

} // namespace

struct JpegScanlineReader::Decoder {
    jpeg_decompress_struct info{};
    JpegErrorManager error;
    jpeg_progress_mgr progress{};
    std::FILE* file = nullptr;
    bool created = false;
    int orientation = 1;

    ~Decoder() {
        if (created)
            jpeg_destroy_decompress(&info);
        if (file)
            std::fclose(file);
    }

    static void limitScans(j_common_ptr common) {
        auto* decompress = reinterpret_cast<j_decompress_ptr>(common);
        if (decompress->input_scan_number > mostScans) {
            std::snprintf(reinterpret_cast<JpegErrorManager*>(common->err)->message, JMSG_LENGTH_MAX,
                          "more than %d scans", mostScans);
            std::longjmp(reinterpret_cast<JpegErrorManager*>(common->err)->jump, 1);
        }
    }

    /// The orientation in the first EXIF segment, as decodeJpeg reads it.
    int exifOrientationOfMarkers() const {
        for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
            if (marker->marker == exifMarker && marker->data_length >= exifSignatureLength &&
                std::memcmp(marker->data, exifSignature, exifSignatureLength) == 0)
                return exifOrientation(marker->data + exifSignatureLength,
                                       marker->data_length - exifSignatureLength);
        }
        return 1;
    }

    /// Reads the header and starts decoding, with decodeJpeg's settings at full scale.
    Result<void> start() {
        KIT_JPEG_GUARD(error, "unreadable JPEG header");
        info.err = error.install();
        jpeg_create_decompress(&info);
        created = true;
        progress.progress_monitor = limitScans;
        info.progress = &progress;
        jpeg_stdio_src(&info, file);
        jpeg_save_markers(&info, exifMarker, 0xFFFF);
        jpeg_read_header(&info, TRUE);
        orientation = exifOrientationOfMarkers();
        return {};
    }

    Result<void> startDecompress(Size minimumSize) {
        KIT_JPEG_GUARD(error, "truncated or corrupt JPEG data");
        info.scale_num = 1;
        info.scale_denom = unsigned(
            jpegScaleDenominator(int(info.image_width), int(info.image_height), orientation, minimumSize));
        info.out_color_space = isCmyk(info.jpeg_color_space) ? JCS_CMYK : JCS_EXT_RGBX;
        jpeg_start_decompress(&info);
        return {};
    }
};

Result<std::unique_ptr<JpegScanlineReader>> JpegScanlineReader::open(const std::string& path,
                                                                     Size minimumSize) {
    auto decoder = std::make_unique<Decoder>();
    decoder->file = std::fopen(path.c_str(), "rbe");
    if (!decoder->file)
        return makeError("file", "cannot open '" + path + "': " + errnoMessage(errno));
    KIT_TRY(decoder->start());
    KIT_TRY(checkImageHasPixels(decoder->info.image_width, decoder->info.image_height));
    KIT_TRY(checkImageSize(decoder->info.image_width, decoder->info.image_height));
    KIT_TRY(decoder->startDecompress(minimumSize));
    return std::unique_ptr<JpegScanlineReader>(new JpegScanlineReader(std::move(decoder)));
}

JpegScanlineReader::JpegScanlineReader(std::unique_ptr<Decoder> decoder) : m_decoder(std::move(decoder)) {}

JpegScanlineReader::~JpegScanlineReader() = default;

int JpegScanlineReader::width() const {
    return int(m_decoder->info.output_width);
}

int JpegScanlineReader::height() const {
    return int(m_decoder->info.output_height);
}

int JpegScanlineReader::orientation() const {
    return m_decoder->orientation;
}

Result<void> JpegScanlineReader::readRows(std::uint8_t* rgbx, int count) {
    jpeg_decompress_struct& info = m_decoder->info;
    if (count < 0 || info.output_scanline + unsigned(count) > info.output_height)
        return makeError("jpeg", "reading past the last row");
    const std::size_t stride = std::size_t(info.output_width) * 4;
    KIT_JPEG_GUARD(m_decoder->error, "truncated or corrupt JPEG data");
    JSAMPROW rows[rowsPerCall];
    for (int done = 0; done < count;) {
        const int asked = std::min(rowsPerCall, count - done);
        for (int i = 0; i < asked; ++i)
            rows[i] = rgbx + std::size_t(done + i) * stride;
        const int got = int(jpeg_read_scanlines(&info, rows, JDIMENSION(asked)));
        if (got == 0)
            return makeError("jpeg", "truncated or corrupt JPEG data: no more rows");
        done += got;
    }
    if (info.out_color_space == JCS_CMYK)
        convertInvertedCmykToRgbx(rgbx, std::size_t(count) * stride);
    return {};
}

Result<void> JpegScanlineReader::skipRows(int count) {
    jpeg_decompress_struct& info = m_decoder->info;
    if (count < 0 || info.output_scanline + unsigned(count) > info.output_height)
        return makeError("jpeg", "reading past the last row");
    KIT_JPEG_GUARD(m_decoder->error, "truncated or corrupt JPEG data");
    if (int(jpeg_skip_scanlines(&info, JDIMENSION(count))) != count)
        return makeError("jpeg", "truncated or corrupt JPEG data: no more rows");
    return {};
}

} // namespace kit
