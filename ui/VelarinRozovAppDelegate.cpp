#include "ui/VelarinRozovAppDelegate.h"

#include "kit/foundation/Log.h"
#include "ui/vlAuthorizeController.h"
#include "ui/vlHomeController.h"

namespace {

/// A dictionary of the screen's state in the old-style property list form, as the log shows it.
std::string describe(const kit::PlistDictionary& dictionary) {
    std::string text = "{\n";
    for (const auto& [key, value] : dictionary) {
        const std::string* string = value.asString();
        text += "    " + key + " = " + (string ? *string : std::string("...")) + ";\n";
    }
    return text + "}";
}

} // namespace

VelarinRozovAppDelegate::VelarinRozovAppDelegate(kit::Window& window)
    : m_window(window), m_navigationController(vlNavigation::create()) {}

void VelarinRozovAppDelegate::applicationDidFinishLaunching() {
    m_navigationController->pushViewController(vlHomeController::create(), false);
    m_navigationController->installInWindow(m_window);
    // On the desktop, the keys no text field takes go to the screen shown; Escape, unless the screen
    // uses it, goes back as the bar's back button does. A sign-in page covers every screen, so it
    // takes them all while it is up.
    m_window.setKeyHandler([navigation = m_navigationController.get()](const std::string& key) {
        if (auto page = vlAuthorizeController::controller(); page->isShown()) {
            page->keyDown(key);
            return;
        }
        auto visible = navigation->visibleViewController();
        if (visible && visible->keyDown(key))
            return;
        const auto& bar = navigation->navigationBar();
        if (key == "escape" && bar->backItem())
            bar->popItem(true);
    });
}

void VelarinRozovAppDelegate::applicationWillTerminate() {
    if (auto visible = m_navigationController->visibleViewController())
        kit::log("property list: " + describe(visible->propertyList()));
}

kit::Result<void> VelarinRozovAppDelegate::sendAction(const std::string& action) {
    auto visible = m_navigationController->visibleViewController();
    if (!visible || !visible->perform(action))
        return kit::makeError("action", "the screen shown does not answer " + action);
    return {};
}
