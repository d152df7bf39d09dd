#include "kit/interface/WebView.h"

#include "kit/compositing/Layer.h"
#include "kit/foundation/ClosureTarget.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <limits>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace kit {

namespace {

constexpr double margin = 20;
constexpr double buttonWidth = 200;
constexpr double buttonHeight = 44;
constexpr double buttonGap = 24;

// A function-local static, made on first use; setLauncher assigns through this reference, so a
// replacement applies to every web view at once.
WebView::Launcher& launcher() {
    static WebView::Launcher current = WebView::spawnProgram;
    return current;
}

bool isBrowsable(const std::string& url) {
    std::string lower = url;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (const char* scheme : {"http://", "https://"}) {
        std::string prefix = scheme;
        if (lower.size() > prefix.size() && lower.compare(0, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}

} // namespace

// A failure to open the browser is logged; a page has nowhere else to show it.
WebView::WebView(const Rect& frame)
    : View(frame), m_openAction(ClosureTarget::make("open", [this] { (void)openInBrowser(); })) {
    setBackgroundColor(Color{1, 1, 1, 1});
    setClipsToBounds(true);
    m_addressLabel->setFont(Font::system(15));
    m_addressLabel->setTextColor(Color{0.25, 0.25, 0.3, 1});
    m_addressLabel->setTextAlignment(TextAlignment::center);
    m_addressLabel->setLineBreakMode(LineBreakMode::wordWrap);
    // Zero lines lets a long address wrap over as many lines as it needs; layoutSubviews sizes the
    // label with sizeThatFits.
    m_addressLabel->setNumberOfLines(0);
    addSubview(m_addressLabel);

    m_openButton->setTitle("Open in Browser", ControlState::normal);
    m_openButton->setTitleColor(Color{0.2, 0.3, 0.55, 1}, ControlState::normal);
    m_openButton->setTitleColor(Color{0.55, 0.65, 0.85, 1}, ControlState::highlighted);
    m_openButton->setBackgroundColor(Color{0.94, 0.95, 0.97, 1});
    m_openButton->layer()->setCornerRadius(8);
    m_openButton->layer()->setBorderWidth(1);
    m_openButton->layer()->setBorderColor(Color{0.6, 0.62, 0.68, 1});
    // The target made in the initializer calls openInBrowser and drops its result, so errors from
    // the button reach only the log.
    m_openButton->addTarget(m_openAction, "open", ControlEvent::touchUpInside);
    // Stays hidden until a loadRequest; startLoad shows it only for addresses.
    m_openButton->setHidden(true);
    addSubview(m_openButton);
}

WebView::~WebView() = default;

void WebView::loadRequest(const std::string& url) {
    startLoad(url, true);
}

void WebView::loadHTMLString(const std::string&, const std::string& baseUrl) {
    // The HTML is never used: only baseUrl is recorded, with showsAddress false so the label stays
    // empty and the button hidden.
    startLoad(baseUrl, false);
}

Result<void> WebView::openInBrowser() const {
    Result<void> result;
    // Checks run in order: no address, then a non-http(s) address, and only then the launcher;
    // every failure, the launcher's included, is logged before it is returned.
    if (!m_showsAddress)
        result = makeError("web", "this page has no address to open in the browser");
    else if (!isBrowsable(m_url))
        result = makeError("web", "only http and https addresses open in the browser, not \"" + m_url + "\"");
    else
        result = launcher()({"xdg-open", m_url});
    if (!result)
        log("WebView: " + result.error().describe());
    return result;
}

void WebView::setLauncher(Launcher replacement) {
    // An empty function falls back to spawnProgram, so launcher() never holds an empty function.
    launcher() = replacement ? std::move(replacement) : Launcher(spawnProgram);
}

Result<void> WebView::spawnProgram(const std::vector<std::string>& argv) {
    if (argv.empty())
        return makeError("web", "no program to start");
    std::vector<char*> arguments;
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    // posix_spawnp needs a null-terminated argv; the pointers come from argv's strings, which
    // outlive the spawn call.
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t child = 0;
    // The p variant searches PATH for argv[0] and passes this process's environment; it returns an
    // error number instead of setting errno.
    int error = posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return makeError("web", "could not start " + argv[0] + ": " + errnoMessage(error));
    // Reaped on a thread of its own, so that it never lingers as a zombie.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return {};
}

void WebView::layoutSubviews() {
    Rect box = bounds();
    // The text width is the bounds less a margin on each side, clamped at 0 for views narrower
    // than 40 points.
    double width = std::max(0.0, box.size.width - 2 * margin);
    Size text = m_addressLabel->sizeThatFits(Size{width, std::numeric_limits<double>::infinity()});
    double blockHeight = text.height + buttonGap + buttonHeight;
    // Label and button are centred as one block whose top never comes within margin of the top
    // edge: in a 480-high view with 60-point text the block is 128 high, so top is 176; a block
    // taller than the view starts at 20 and runs off the bottom.
    double top = box.minY() + std::max(margin, (box.size.height - blockHeight) / 2);
    m_addressLabel->setFrame(Rect(box.minX() + margin, top, width, text.height));
    // The button is 200 wide, or the text width if that is narrower, centred on midX.
    double buttonLeft = box.midX() - std::min(buttonWidth, width) / 2;
    m_openButton->setFrame(
        Rect(buttonLeft, top + text.height + buttonGap, std::min(buttonWidth, width), buttonHeight));
}

void WebView::startLoad(const std::string& url, bool showsAddress) {
    // A refusing delegate leaves the address, label and loading state as they were.
    if (m_delegate && !m_delegate->shouldStartLoad(*this, url))
        return;
    m_url = url;
    m_showsAddress = showsAddress;
    m_addressLabel->setText(showsAddress ? url : "");
    m_openButton->setHidden(!showsAddress);
    setNeedsLayout();
    m_loading = true;
    // Each load takes a new number, and the posted finish carries it, so finishLoad drops a load
    // that was replaced before the run loop turned.
    std::uint64_t load = ++m_loadCount;
    if (m_delegate)
        m_delegate->didStartLoad(*this);
    // The post holds only a weak pointer, so a view destroyed before the next turn gets no finish
    // call.
    std::weak_ptr<View> weakSelf = weak_from_this();
    RunLoop::main().post([weakSelf, load] {
        if (auto self = weakSelf.lock())
            static_cast<WebView&>(*self).finishLoad(load);
    });
}

void WebView::finishLoad(std::uint64_t load) {
    // A stale load is skipped, and m_loading stays true for the newer load that is still pending.
    if (load != m_loadCount)
        return;
    m_loading = false;
    if (m_delegate)
        m_delegate->didFinishLoad(*this);
}

} // namespace kit
