#pragma once

#include "sharing/vltSendTarget.h"

/// Posts photos to a Tumblr blog. There is no token: the stored e-mail address and password go with
/// every request, and signing in means checking them with an "authenticate" request.
class vltTumblr final : public vltSendTarget {
public:
    static constexpr kit::Size kUploadSize{500, 500};

    static const std::shared_ptr<vltTumblr>& tumblr();

    vltTumblr();

    /// Checks the stored credentials; refused, they are asked for in the sign-in form.
    void login() override { tryLogin(); }
    void completeLogin() override { tryLogin(); }
    /// The sign-in form's Done: stores the credentials as typed and checks them.
    void signIn(const std::string& email, const std::string& password);
    void loginCompleted() override;
    void localLogout() override;
    bool loggedIn() const override { return m_loggedIn; }
    /// Signed in, or holding both credentials.
    bool probablyLoggedIn() const override;
    std::optional<std::string> username() const override;
    void sendItem(const std::shared_ptr<vltEditableItem>& item) override;

    const kit::SelectorTable& selectors() const override;

protected:
    std::optional<std::string> uploadFailure(const vlDownload& upload) const override;
    void requestDidFail(vlDownload& request, const kit::Error& error) override;

private:
    void tryLogin();
    void loginCallback(const std::shared_ptr<kit::Object>& transfer);

    bool m_loggedIn = false;
};
