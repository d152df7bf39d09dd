#include "imaging/ImageAdditions.h"

#include "imaging/vlContext.h"
#include "imaging/vltContextImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

/// The next value of rand() scaled by 2^-31 into [0, 1], in float arithmetic.
float randomUnit() {
    return float(std::rand()) * 0x1p-31f;
}

std::uint8_t componentByte(double component) {
    return std::uint8_t(std::lround(std::clamp(component, 0.0, 1.0) * 255));
}

/// Writes the colour as it looks on black, since the pixels carry no alpha.
void setPixel(std::uint8_t* pixel, const kit::Color& color) {
    pixel[0] = componentByte(color.red * color.alpha);
    pixel[1] = componentByte(color.green * color.alpha);
    pixel[2] = componentByte(color.blue * color.alpha);
    pixel[3] = 255;
}

/// Whole pixels, limited like a buffer's so the image can be drawn.
int wholeLength(double length) {
    return length >= 1 ? int(std::min(length, 32767.0)) : 0;
}

bool isContextImageOfSize(const kit::ImagePtr& image, kit::Size size) {
    return image->size() == size && dynamic_cast<const vltContextImage*>(image.get());
}

/// A new buffer of the size with the image drawn into the rectangle.
kit::ImagePtr drawnIntoBuffer(const kit::Image& image, kit::Size size, const kit::Rect& destination,
                              const kit::Color* background = nullptr) {
    auto context = vlContext::contextWithSize(size);
    context->push();
    kit::Canvas* canvas = kit::currentCanvas();
    if (background && canvas)
        canvas->fillRect(kit::Rect(kit::Point{}, context->size()), *background);
    kit::drawImageInRect(image, destination);
    context->pop();
    return context->image();
}

/// Pixel (x, y) of a bitmap whose rows count up from the bottom of the picture.
std::uint8_t* pixelFromBottom(kit::Bytes& rgbx, int width, int height, int x, int y) {
    return rgbx.data() + (std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x)) * 4;
}

struct HSB {
    double hue = 0;
    double saturation = 0;
    double brightness = 0;
};

HSB randomHSB() {
    HSB color;
    getRandomHue(color.hue, color.saturation, color.brightness);
    return color;
}

/// t x a + (1 - t) x b, component by component.
HSB blend(double t, const HSB& a, const HSB& b) {
    return HSB{t * a.hue + (1 - t) * b.hue, t * a.saturation + (1 - t) * b.saturation,
               t * a.brightness + (1 - t) * b.brightness};
}

} // namespace

void getRandomHue(double& hue, double& saturation, double& brightness) {
    float hueDraw = randomUnit();
    float saturationDraw = randomUnit();
    float brightnessDraw = randomUnit();
    hue = hueDraw;
    saturation = 1.0f - (1.0f - saturationDraw) * (1.0f - saturationDraw);
    brightness = 0.5f + 0.5f * brightnessDraw;
}

kit::Color randomColor() {
    double hue, saturation, brightness;
    getRandomHue(hue, saturation, brightness);
    return kit::Color::fromHSB(hue, saturation, brightness);
}

kit::Rect scaledRectInRect(const kit::Rect& rect, double aspect) {
    double ratio = rect.size.width / rect.size.height;
    if (ratio > aspect) {
        double width = aspect * rect.size.height;
        return kit::Rect(rect.minX() + (rect.size.width - width) * 0.5, rect.minY(), width, rect.size.height);
    }
    if (ratio == aspect)
        return rect;
    double height = rect.size.width / aspect;
    return kit::Rect(rect.minX(), rect.minY() + (rect.size.height - height) * 0.5, rect.size.width, height);
}

double aspectRatio(const kit::Image& image) {
    return double(image.width()) / double(image.height());
}

kit::ImagePtr imageResizedToSize(const kit::ImagePtr& image, kit::Size size) {
    if (!image)
        return nullptr;
    if (isContextImageOfSize(image, size))
        return image;
    return drawnIntoBuffer(*image, size, kit::Rect(kit::Point{}, size));
}

kit::Size fittedSizeMaintainingAspect(kit::Size imageSize, kit::Size box) {
    // Without area on either side there is no aspect ratio to keep.
    if (!(imageSize.width > 0) || !(imageSize.height > 0) || !(box.width > 0) || !(box.height > 0))
        return box;
    double targetAspect = box.width / box.height;
    double sourceAspect = imageSize.width / imageSize.height;
    if (targetAspect == sourceAspect)
        return box;
    double scale = targetAspect < sourceAspect ? box.width / imageSize.width : box.height / imageSize.height;
    return kit::Size{std::round(scale * imageSize.width), std::round(scale * imageSize.height)};
}

kit::ImagePtr imageResizedMaintainingAspectToSize(const kit::ImagePtr& image, kit::Size size, bool fill,
                                                  bool letterbox) {
    if (!image)
        return nullptr;
    if (isContextImageOfSize(image, size))
        return image;
    if (!fill && !letterbox)
        return imageResizedToSize(image, fittedSizeMaintainingAspect(image->size(), size));
    if (image->width() == 0 || image->height() == 0 || !(size.width > 0) || !(size.height > 0))
        return imageResizedToSize(image, size);

    double targetAspect = size.width / size.height;
    double sourceAspect = aspectRatio(*image);
    if (targetAspect == sourceAspect)
        return imageResizedToSize(image, size);

    // Fitting scales by the side that is relatively longer, filling by the other.
    bool byWidth = (targetAspect < sourceAspect) != fill;
    double scale = byWidth ? size.width / image->width() : size.height / image->height();
    kit::Size scaled{scale * image->width(), scale * image->height()};
    kit::Rect destination((size.width - scaled.width) * 0.5, (size.height - scaled.height) * 0.5,
                          scaled.width, scaled.height);
    const kit::Color black{0, 0, 0, 1};
    return drawnIntoBuffer(*image, size, destination, fill ? nullptr : &black);
}

kit::ImagePtr twoByTwoImageWithRandomColors() {
    kit::Bytes rgbx(2 * 2 * 4);
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}})
        setPixel(pixelFromBottom(rgbx, 2, 2, x, y), randomColor());
    return kit::Image::create(2, 2, std::move(rgbx));
}

kit::ImagePtr imageWithColor(const kit::Color& color, kit::Size size) {
    int width = wholeLength(size.width), height = wholeLength(size.height);
    kit::Bytes rgbx(std::size_t(width) * std::size_t(height) * 4);
    std::uint8_t pixel[4];
    setPixel(pixel, color);
    for (std::size_t offset = 0; offset < rgbx.size(); offset += 4)
        std::copy(pixel, pixel + 4, rgbx.begin() + std::ptrdiff_t(offset));
    return kit::Image::create(width, height, std::move(rgbx));
}

kit::ImagePtr gradientImageWithSize(kit::Size size) {
    HSB c0 = randomHSB(), c1 = randomHSB(), c2 = randomHSB(), c3 = randomHSB();
    int width = wholeLength(size.width), height = wholeLength(size.height);
    kit::Bytes rgbx(std::size_t(width) * std::size_t(height) * 4);
    // C3 is the bottom-left corner, C2 the bottom-right, C1 the top-left and C0 the top-right.
    for (int x = 0; x < width; ++x) {
        double t = width > 1 ? double(x) / (width - 1) : 0;
        HSB top = blend(t, c0, c1), bottom = blend(t, c2, c3);
        for (int y = 0; y < height; ++y) {
            double u = height > 1 ? double(y) / (height - 1) : 0;
            HSB color = blend(u, top, bottom);
            setPixel(pixelFromBottom(rgbx, width, height, x, y),
                     kit::Color::fromHSB(color.hue, color.saturation, color.brightness));
        }
    }
    return kit::Image::create(width, height, std::move(rgbx));
}
