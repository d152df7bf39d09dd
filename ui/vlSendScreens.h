#pragma once

#include "sharing/vltSendTargetDelegate.h"

#include <memory>
#include <string>

namespace kit {
class View;
}

/// What the send targets show, on the application's screens: sign-in pages on the authorization
/// screen, the Tumblr form, alerts, the settings sections and the send panel's chosen row. A photo that
/// did not reach its service is told in an alert naming the photo, the service and the reason.
class vlSendScreens final : public vltSendTargetDelegate {
public:
    /// Installs a new one as every target's delegate and returns it; the caller keeps it.
    static std::shared_ptr<vlSendScreens> install();

    void showAuthorizationPage(const std::string& URL, vltSendTarget* target) override;
    void hideAuthorizationPage() override;
    void clearAuthorizationPage() override;
    void alert(const std::string& message) override;

    void openSignInForm(vltSendTarget& target) override;
    void closeSignInForm() override;
    void signInCheckFinished() override;

    void settingsChanged(vltSendTarget& target) override;
    void deselectSendRow() override;

    void itemWasSent(vltSendTarget& target, const std::shared_ptr<vltEditableItem>& item) override;
    void itemWasNotSent(vltSendTarget& target, const std::shared_ptr<vltEditableItem>& item,
                        const std::string& reason) override;
};
