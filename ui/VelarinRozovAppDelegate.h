#pragma once

#include "kit/foundation/Result.h"
#include "kit/interface/Window.h"
#include "ui/vlNavigation.h"

#include <memory>
#include <string>

/// Starts the interface in a window and reports the screen shown at the end.
class VelarinRozovAppDelegate {
public:
    explicit VelarinRozovAppDelegate(kit::Window& window);

    kit::Window& window() const { return m_window; }
    const std::shared_ptr<vlNavigation>& navigationController() const { return m_navigationController; }

    /// Shows the home screen: pushed without a slide, the navigation installed in the window.
    void applicationDidFinishLaunching();
    /// Sends an action ("loadBeachAlbum:", "deleteAllData:") to the visible screen, as a button would.
    kit::Result<void> sendAction(const std::string& action);
    /// Logs the visible screen's property list.
    void applicationWillTerminate();

private:
    kit::Window& m_window;
    std::shared_ptr<vlNavigation> m_navigationController;
};
