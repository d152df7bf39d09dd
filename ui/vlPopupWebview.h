#pragma once

#include "kit/interface/TextField.h"
#include "kit/interface/View.h"
#include "kit/interface/WebView.h"
#include "ui/vlWebviewStatusBar.h"

#include <memory>
#include <string>

/// A web page that pops up over a dimmed screen, inset from the edges, with a status strip under it.
/// It shows one page for its whole life.
class vlPopupWebview : public kit::View {
public:
    static constexpr double dimming = 0.6;
    static constexpr double inset = 20;
    static constexpr double statusBarHeight = 44;

    /// A new pop-up over the whole 480 x 320 landscape screen.
    static std::shared_ptr<vlPopupWebview> webview();

    explicit vlPopupWebview(const kit::Rect& frame);

    const std::string& URL() const { return m_URL; }
    /// Keeps the address and loads it; only the first call counts.
    void setURL(const std::string& URL);

    const std::shared_ptr<kit::WebView>& page() const { return m_page; }
    const std::shared_ptr<vlWebviewStatusBar>& statusBar() const { return m_statusBar; }
    const std::shared_ptr<kit::TextField>& textField() const { return m_textField; }

    /// Taps on the dimmed screen around the page go nowhere.
    void touchesBegan(const kit::TouchSet& touches, const kit::TouchEvent& event) override {}

private:
    std::string m_URL;
    std::shared_ptr<kit::WebView> m_page;
    std::shared_ptr<vlWebviewStatusBar> m_statusBar;
    std::shared_ptr<kit::TextField> m_textField;
};
