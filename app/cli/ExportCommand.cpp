/*
 * Implements "velarin export", which writes one photo with its edits as a JPEG. runExport checks
 * the arguments and whether the photo can be read, then takes one of two paths. One path renders
 * through the pipeline at a fitted size, 1000x1000 unless --size gives another, and writes the
 * file atomically. The other writes the photo at its own scale band by band through
 * vltFullSizeExport, showing progress on a terminal. Both paths encode at the same JPEG quality.
 */
#include "app/cli/Commands.h"
#include "imaging/vltPipeline.h"
#include "kit/foundation/Files.h"
#include "kit/graphics/ImageCodec.h"
#include "library/vltFullSizeExport.h"
#include "library/vltItem.h"

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

constexpr double exportQuality = 0.75;
constexpr kit::Size defaultExportSize{1000, 1000};

// "WxH" (or "W×H"); nothing for "full" or anything else.
std::optional<kit::Size> parseSize(const std::string& text) {
    std::string normal = text;
    // The multiplication sign is replaced by its byte length in the string, so its multi-byte
    // encoding is swapped for a single "x". For example, "800×600" becomes "800x600".
    if (auto times = normal.find("\u00d7"); times != std::string::npos)
        normal.replace(times, std::string("\u00d7").size(), "x");
    int width = 0, height = 0, used = 0;
    // %n records how many characters were consumed, and it must equal the whole length, so
    // "800x600px" is refused. "full" also fails here, which is why runExport handles it before
    // calling this.
    if (std::sscanf(normal.c_str(), "%dx%d%n", &width, &height, &used) != 2 || used != int(normal.size()) ||
        width < 1 || height < 1 || width > 30000 || height > 30000)
        return std::nullopt;
    return kit::Size{double(width), double(height)};
}

int reportExportError(const kit::Error& error) {
    reportError(error.describe());
    // Damaged photo data, or a photo too large to decode, is bad input; anything else failed to write.
    return error.domain == "jpeg" || error.domain == "image" ? dataErrorStatus : 1;
}

// The crop at the photo's own scale, band by band, with a progress line on a terminal.
int exportFullSize(const vltItemPtr& item, const std::string& path) {
    const bool showsProgress = ::isatty(STDERR_FILENO);
    // The callback is given bands done and total. On the last band it ends the rewritten line with
    // a newline.
    auto progress = [&](int done, int count) {
        if (showsProgress)
            std::fprintf(stderr, "\rExporting %s: band %d of %d%s", item->ID().c_str(), done, count,
                         done == count ? "\n" : "");
    };
    auto written = vltFullSizeExport(item, exportQuality).writeTo(path, progress);
    return written ? 0 : reportExportError(written.error());
}

int exportFitted(const vltItemPtr& item, kit::Size size, const std::string& path) {
    auto pipeline = vltPipeline::pipeline();
    pipeline->setItem(item, size);
    kit::ImagePtr rendered = pipeline->forcedProcessedImage();
    if (!rendered) {
        reportError("the photo of " + item->ID() + " cannot be read");
        return dataErrorStatus;
    }
    auto jpeg = kit::encodeJpeg(*rendered, exportQuality);
    // A failed encoding is carried into the same result as a failed write, so both are reported
    // the same way, with status 1.
    auto written = jpeg ? kit::writeFileAtomically(path, jpeg.value()) : kit::Result<void>(jpeg.error());
    if (!written) {
        reportError(written.error().describe());
        return 1;
    }
    return 0;
}

} // namespace

int runExport(const std::vector<std::string>& arguments) {
    // Either exactly ITEM OUT, or ITEM OUT --size followed by one more word.
    if (arguments.size() != 2 && !(arguments.size() == 4 && arguments[2] == "--size"))
        return usageError("export");
    auto item = itemNamed(arguments[0]);
    if (!item)
        return 1;
    const bool full = arguments.size() == 4 && arguments[3] == "full";
    // With no --size, and also with "full", the default size is used. For "full" that size is
    // ignored.
    auto size = arguments.size() == 4 && !full ? parseSize(arguments[3]) : defaultExportSize;
    if (!size) {
        reportError("'" + arguments[3] + "' is not WxH or full");
        return usageStatus;
    }
    // A width below 1 means the photo's image could not be read. That is reported as bad data
    // before any rendering starts.
    if (item->imageSize().width < 1) {
        reportError("the photo of " + arguments[0] + " cannot be read");
        return dataErrorStatus;
    }
    return full ? exportFullSize(item, arguments[1]) : exportFitted(item, *size, arguments[1]);
}
