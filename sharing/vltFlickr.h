#pragma once

#include "sharing/vltSendTarget.h"

/// Sends photos to a Flickr account, signed in through Flickr's authorization page.
class vltFlickr final : public vltSendTarget {
public:
    static constexpr kit::Size kUploadSize{1000, 1000};

    static const std::shared_ptr<vltFlickr>& flickr();

    vltFlickr();

    /// Checks the stored token, or shows the authorization page.
    void login() override;
    /// Fetches the token the user has just approved.
    void completeLogin() override;
    /// Forgets the token here and shows Flickr's logout page, so that the web session ends too.
    void logout() override;
    void localLogout() override;
    bool loggedIn() const override;
    /// Signed in, or holding a token that has not been checked yet in this run.
    bool probablyLoggedIn() const override;
    std::optional<std::string> username() const override;
    void sendItem(const std::shared_ptr<vltEditableItem>& item) override;

protected:
    std::optional<std::string> uploadFailure(const vlDownload& upload) const override;
};
