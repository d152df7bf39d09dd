#pragma once

#include <string>

namespace kit {

class WebView;

/// Hears about a web view's loads, and may refuse one before it starts.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;

    /// Answers false to leave the page as it is.
    virtual bool shouldStartLoad(WebView&, const std::string& url) { return true; }
    virtual void didStartLoad(WebView&) {}
    virtual void didFinishLoad(WebView&) {}
};

} // namespace kit
