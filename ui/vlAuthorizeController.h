#pragma once

#include "kit/compositing/Transition.h"
#include "kit/interface/ActionSheetDelegate.h"
#include "kit/interface/NavigationBar.h"
#include "kit/interface/Window.h"
#include "ui/vlViewController.h"
#include "ui/vlWebView.h"

#include <memory>
#include <string>

class vltSendTarget;

/// The screen that shows a web service's sign-in page over the whole window, in portrait, with Cancel
/// and Done. Done hands the sign-in back to the send target that asked for the page; without one (a
/// logout page) Done only hides the screen. Main thread only.
class vlAuthorizeController final : public vlViewController, public kit::ActionSheetDelegate {
public:
    static constexpr double transitionDuration = 0.2;
    static constexpr const char* transitionKey = "authorizeTransition";

    /// The one instance, titled "Authorize".
    static std::shared_ptr<vlAuthorizeController> controller();

    /// Slides the screen down over the window of the application's navigation and turns the window
    /// to portrait; nothing when already shown.
    void show();
    /// Slides the screen away and turns the window back to landscape; nothing when not shown.
    void hide();
    bool isShown();

    /// Blanks the page, then loads the address.
    void setURL(const std::string& URL);
    /// The address of the page asked for last.
    std::string URL() const;
    /// Shows an empty page, so that no earlier page shows while the next one loads.
    void clear();
    /// Tells of a failed sign-in in a sheet with an "OK" button; the page stays.
    void alert(const std::string& message);

    /// The target that Done hands the sign-in to; none for a page that only informs. Not owned: the
    /// targets live as long as the process.
    vltSendTarget* sendTarget() const { return m_sendTarget; }
    void setSendTarget(vltSendTarget* target) { m_sendTarget = target; }

    /// Has the target fetch what the user approved on the page, or hides when there is no target.
    void done();
    void cancel();
    /// Escape is Cancel.
    bool keyDown(const std::string& name) override;

    const std::shared_ptr<vlWebView>& webview();
    const std::shared_ptr<kit::NavigationBar>& navigationBar();

    const kit::SelectorTable& selectors() const override;

protected:
    void loadView() override;

private:
    /// Pushes the window's whole picture in from side.
    static void animateTransition(kit::Window& window, kit::Transition::Side side);

    std::shared_ptr<vlWebView> m_webview;
    std::shared_ptr<kit::NavigationBar> m_navigationBar;
    vltSendTarget* m_sendTarget = nullptr;
};
