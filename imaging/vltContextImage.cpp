#include "imaging/vltContextImage.h"

vltContextImage::vltContextImage(int width, int height, std::shared_ptr<const kit::Bytes> pixels,
                                 std::weak_ptr<vlContext> context)
    : kit::Image(width, height, std::move(pixels)), m_context(std::move(context)) {}
