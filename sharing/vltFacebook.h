#pragma once

#include "sharing/vltSendTarget.h"
#include "sharing/vltServiceRequests.h"

class vlFacebookCall;

/// Sends photos to a Facebook account. Signing in takes an auth token, the user's login on Facebook's
/// page, and a session with its own secret, which the preferences keep until it expires.
class vltFacebook final : public vltSendTarget {
public:
    static constexpr kit::Size kUploadSize{604, 604};

    static const std::shared_ptr<vltFacebook>& facebook();

    vltFacebook();

    /// Uses the stored session while it lasts; otherwise starts a sign-in with a new token.
    void login() override;
    /// Fetches the session of the login the user has just finished.
    void completeLogin() override;
    /// Ends the session at Facebook, then here.
    void logout() override;
    void localLogout() override;
    bool loggedIn() const override { return m_loggedIn; }
    /// Signed in, or holding a session that has not expired.
    bool probablyLoggedIn() const override;
    std::optional<std::string> username() const override;
    void sendItem(const std::shared_ptr<vltEditableItem>& item) override;

    /// The auth token of the sign-in under way.
    const std::optional<std::string>& token() const { return m_token; }

    const kit::SelectorTable& selectors() const override;

protected:
    std::optional<std::string> uploadFailure(const vlDownload& upload) const override;

private:
    void getToken();
    void receivedToken(const std::shared_ptr<kit::Object>& call);
    void getSession();
    void receivedSession(const std::shared_ptr<kit::Object>& call);
    void storeSession(const vlFacebookCall& call);
    void getPermissions();
    void receivedPhotoUploadPermissions(const std::shared_ptr<kit::Object>& call);
    void getName();
    void receivedName(const std::shared_ptr<kit::Object>& call);
    void expireSession();
    void receivedExpirationResponse(const std::shared_ptr<kit::Object>& call) {}
    /// Queues a call of method in the stored session (or none) with its parameters.
    std::shared_ptr<vlFacebookCall> call(const std::string& method, bool inSession,
                                         const vltParameters& parameters, const std::string& selector);

    std::optional<std::string> m_token;
    bool m_loggedIn = false;
};
