#pragma once

#include "kit/interface/WebView.h"

#include <memory>

namespace kit {
class Layer;
}

/// A web view whose top-left corner is rounded and whose other three corners are square, so that it
/// fits under a bar that ends in a rounded corner.
class vlWebView : public kit::WebView {
public:
    static constexpr double cornerRadius = 20;

    explicit vlWebView(const kit::Rect& frame);

protected:
    void layoutSubviews() override;

private:
    /// Opaque inside the rounded outline; it clips the page and everything on it.
    std::shared_ptr<kit::Layer> m_outline;
};
