/*
 * Builds a full-screen pop-up. A dimmed backing view holds a web page inset from the area below
 * the status bar, a status strip directly under the page, and a text field at the top left. setURL
 * loads at most one address.
 */
#include "ui/vlPopupWebview.h"

namespace {

/// The page's area before the inset: the landscape screen below the status bar, less a bar's height.
const kit::Rect pageArea{0, 20, 480, 256};

} // namespace

std::shared_ptr<vlPopupWebview> vlPopupWebview::webview() {
    return std::make_shared<vlPopupWebview>(kit::Rect{0, 0, 480, 320});
}

vlPopupWebview::vlPopupWebview(const kit::Rect& frame) : kit::View(frame) {
    setBackgroundColor(kit::Color{0, 0, 0, dimming});
    kit::Rect pageFrame = pageArea.insetBy(inset, inset);
    m_page = std::make_shared<kit::WebView>(pageFrame);
    m_page->setScalesPageToFit(true);
    addSubview(m_page);
    m_statusBar = std::make_shared<vlWebviewStatusBar>(
        kit::Rect{pageFrame.minX(), pageFrame.maxY(), pageFrame.size.width, statusBarHeight});
    addSubview(m_statusBar);
    m_textField = std::make_shared<kit::TextField>(kit::Rect{0, 0, 100, 44});
    addSubview(m_textField);
}

void vlPopupWebview::setURL(const std::string& URL) {
    // An empty address is ignored and leaves the pop-up free to take a later one.
    if (!m_URL.empty() || URL.empty())
        return;
    m_URL = URL;
    m_page->loadRequest(URL);
}
