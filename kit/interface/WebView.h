#pragma once

#include "kit/foundation/Result.h"
#include "kit/interface/Button.h"
#include "kit/interface/Label.h"
#include "kit/interface/View.h"
#include "kit/interface/WebViewDelegate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class ClosureTarget;

/// Stands in for a browser page: a white page that shows the address it was asked to load, with an
/// "Open in Browser" button that hands the address to the desktop's browser. Loads report to the
/// delegate as a real page's would, finishing on the next turn of the main run loop.
class WebView : public View {
public:
    /// Starts a program with these arguments, the program's name first, without a shell.
    using Launcher = std::function<Result<void>(const std::vector<std::string>& argv)>;

    explicit WebView(const Rect& frame);
    ~WebView() override;

    WebViewDelegate* delegate() const { return m_delegate; }
    /// Not retained.
    void setDelegate(WebViewDelegate* delegate) { m_delegate = delegate; }

    /// Asks the delegate first; then shows and records the address, tells the delegate the load
    /// started and, on the next run-loop turn, that it finished. A load that a later one replaced
    /// before then never finishes.
    void loadRequest(const std::string& url);
    /// Loads a page of the caller's own, shown blank, as if it came from baseUrl: the delegate is
    /// told as for loadRequest, and url() becomes baseUrl, but nothing is offered to the browser.
    void loadHTMLString(const std::string& html, const std::string& baseUrl);
    /// The address asked to load last; empty before the first load.
    const std::string& url() const { return m_url; }
    /// From didStartLoad until didFinishLoad.
    bool isLoading() const { return m_loading; }

    /// Opens the address in the desktop's browser with xdg-open. Only http and https addresses are
    /// opened; others, a local page, or a browser that cannot be started answer an error, also logged.
    Result<void> openInBrowser() const;
    /// Replaces how programs are started, for every web view; an empty function restores spawning.
    static void setLauncher(Launcher launcher);
    /// The usual launcher: starts argv[0], found on the PATH, with stdin from /dev/null, and does not
    /// wait for it. A program that cannot be started is an error.
    static Result<void> spawnProgram(const std::vector<std::string>& argv);

    /// Whether pages are scaled to fit; only kept.
    bool scalesPageToFit() const { return m_scalesPageToFit; }
    void setScalesPageToFit(bool scales) { m_scalesPageToFit = scales; }

protected:
    void layoutSubviews() override;

private:
    /// Asks the delegate, then shows and records url and reports the load.
    void startLoad(const std::string& url, bool showsAddress);
    void finishLoad(std::uint64_t load);

    WebViewDelegate* m_delegate = nullptr;
    std::string m_url;
    /// Whether the page shown is an address that the browser may open.
    bool m_showsAddress = false;
    bool m_loading = false;
    std::uint64_t m_loadCount = 0;
    bool m_scalesPageToFit = false;
    std::shared_ptr<Label> m_addressLabel = std::make_shared<Label>();
    std::shared_ptr<Button> m_openButton = std::make_shared<Button>();
    std::shared_ptr<ClosureTarget> m_openAction;
};

} // namespace kit
