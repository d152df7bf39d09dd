// The demo items of the debugging rows: small random images, stored like picked photos.

#include "imaging/ImageAdditions.h"
#include "library/vltItem.h"

#include <cstdlib>

namespace {

// Each side is the whole part of rand() x 2^-31 x 200, the width drawn first; either may be 0, and
// such an image cannot be stored.
kit::Size randomDemoSize() {
    int width = int(std::rand() * 0x1p-31 * 200);
    int height = int(std::rand() * 0x1p-31 * 200);
    return kit::Size{double(width), double(height)};
}

vltItemPtr storedDemoItem(const kit::ImagePtr& image) {
    auto item = vltItem::itemWithImage(image);
    return item ? item.value() : nullptr;
}

} // namespace

vltItemPtr vltItem::fakeSwatchItem() {
    return storedDemoItem(imageWithColor(randomColor(), randomDemoSize()));
}

vltItemPtr vltItem::fakeGradientItem() {
    return storedDemoItem(gradientImageWithSize(randomDemoSize()));
}
