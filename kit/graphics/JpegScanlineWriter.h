#pragma once

#include "kit/foundation/Result.h"

#include <cstdint>
#include <cstdio>
#include <memory>

namespace kit {

/// Encodes a JPEG into a stream a few rows at a time, top row first, from 8-bit RGBX. The stream gets
/// exactly the bytes encodeJpeg makes of the whole image at the same quality.
class JpegScanlineWriter {
public:
    /// Starts the image in stream (which must outlive the writer); quality runs from 0 to 1. A size
    /// JPEG cannot hold is an error.
    static Result<std::unique_ptr<JpegScanlineWriter>> create(std::FILE* stream, int width, int height,
                                                              double quality);
    ~JpegScanlineWriter();
    JpegScanlineWriter(const JpegScanlineWriter&) = delete;
    JpegScanlineWriter& operator=(const JpegScanlineWriter&) = delete;

    /// Encodes the next count rows of rgbx (count x width x 4 bytes); writing past the last row is an
    /// error.
    Result<void> writeRows(const std::uint8_t* rgbx, int count);
    /// Ends the image once every row is written.
    Result<void> finish();

    struct Encoder;

private:
    explicit JpegScanlineWriter(std::unique_ptr<Encoder> encoder);

    std::unique_ptr<Encoder> m_encoder;
};

} // namespace kit
