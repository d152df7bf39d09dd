#pragma once

#include "kit/graphics/Image.h"

#include <memory>

class vlContext;

/// An image made from a buffer's pixels: a snapshot that later writes to the buffer do not change.
class vltContextImage : public kit::Image {
public:
    vltContextImage(int width, int height, std::shared_ptr<const kit::Bytes> pixels,
                    std::weak_ptr<vlContext> context);

    /// The buffer it was made from, while that lives. Not owned: the buffer keeps its image, and
    /// the pixels are shared, so neither needs the other to stay valid.
    std::shared_ptr<vlContext> context() const { return m_context.lock(); }

private:
    std::weak_ptr<vlContext> m_context;
};
