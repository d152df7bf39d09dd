#pragma once

#include "sharing/vltSendTarget.h"

#include <optional>
#include <string>
#include <vector>

/// The send targets' screens on a terminal: sign-in pages and alerts become lines of text, and the
/// photos' fates are counted, so that a command can tell how a send or a sign-in went.
class TerminalScreens final : public vltSendTargetDelegate {
public:
    /// Installs a new one as every target's delegate, with the transfer progress shown on a terminal.
    static std::shared_ptr<TerminalScreens> install();
    ~TerminalScreens() override;

    /// Runs the main loop until done answers true.
    static void runUntil(const std::function<bool()>& done);

    /// The sign-in page a target asked to show, until the next one.
    const std::optional<std::string>& signInPage() const { return m_signInPage; }
    /// Whether a target asked for its e-mail address and password.
    bool signInFormRequested() const { return m_signInFormRequested; }
    const std::vector<std::string>& alerts() const { return m_alerts; }
    std::size_t outcomeCount() const { return m_outcomeCount; }
    std::size_t failureCount() const { return m_failureCount; }

    void showAuthorizationPage(const std::string& URL, vltSendTarget* target) override;
    void hideAuthorizationPage() override {}
    void clearAuthorizationPage() override { m_signInPage.reset(); }
    void alert(const std::string& message) override;
    void openSignInForm(vltSendTarget& target) override { m_signInFormRequested = true; }
    void closeSignInForm() override { m_signInFormRequested = false; }
    void signInCheckFinished() override {}
    void settingsChanged(vltSendTarget& target) override {}
    void deselectSendRow() override {}
    void itemWasSent(vltSendTarget& target, const std::shared_ptr<vltEditableItem>& item) override;
    void itemWasNotSent(vltSendTarget& target, const std::shared_ptr<vltEditableItem>& item,
                        const std::string& reason) override;

private:
    void endProgressLine();

    std::optional<std::string> m_signInPage;
    bool m_signInFormRequested = false;
    std::vector<std::string> m_alerts;
    std::size_t m_outcomeCount = 0;
    std::size_t m_failureCount = 0;
    bool m_progressShown = false;
};
