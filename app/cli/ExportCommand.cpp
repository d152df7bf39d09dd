#include "app/cli/Commands.h"
#include "imaging/vltPipeline.h"
#include "kit/foundation/Files.h"
#include "kit/graphics/ImageCodec.h"
#include "library/vltItem.h"

#include <cstdio>
#include <optional>

namespace {

constexpr double exportQuality = 0.75;
constexpr kit::Size defaultExportSize{1000, 1000};

// "WxH" (or "W×H"), or "full" for the photo's own size.
std::optional<kit::Size> parseSize(const std::string& text, vltItem& item) {
    if (text == "full")
        return item.imageSize();
    std::string normal = text;
    if (auto times = normal.find("\u00d7"); times != std::string::npos)
        normal.replace(times, std::string("\u00d7").size(), "x");
    int width = 0, height = 0, used = 0;
    if (std::sscanf(normal.c_str(), "%dx%d%n", &width, &height, &used) != 2 || used != int(normal.size()) ||
        width < 1 || height < 1 || width > 30000 || height > 30000)
        return std::nullopt;
    return kit::Size{double(width), double(height)};
}

} // namespace

int runExport(const std::vector<std::string>& arguments) {
    if (arguments.size() != 2 && !(arguments.size() == 4 && arguments[2] == "--size"))
        return usageError("export");
    auto item = itemNamed(arguments[0]);
    if (!item)
        return 1;
    auto size = arguments.size() == 4 ? parseSize(arguments[3], *item) : defaultExportSize;
    if (!size) {
        reportError("'" + arguments[3] + "' is not WxH or full");
        return usageStatus;
    }
    if (size->width < 1) {
        reportError("the photo of " + arguments[0] + " cannot be read");
        return dataErrorStatus;
    }
    auto pipeline = vltPipeline::pipeline();
    pipeline->setItem(item, *size);
    kit::ImagePtr rendered = pipeline->forcedProcessedImage();
    if (!rendered) {
        reportError("the photo of " + arguments[0] + " cannot be read");
        return dataErrorStatus;
    }
    auto jpeg = kit::encodeJpeg(*rendered, exportQuality);
    auto written =
        jpeg ? kit::writeFileAtomically(arguments[1], jpeg.value()) : kit::Result<void>(jpeg.error());
    if (!written) {
        reportError(written.error().describe());
        return 1;
    }
    return 0;
}
