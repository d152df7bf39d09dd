#pragma once

#include "kit/foundation/RunLoop.h"
#include "net/vlDownloadDelegate.h"
#include "sharing/vlFlickrUser.h"

#include <memory>
#include <optional>
#include <string>

class vlFlickrRequest;

/// Flickr's desktop sign-in: a stored token is checked; without a good one, a frob is fetched, the user
/// approves the application on Flickr's authorization page, and the frob is traded for a token, which is
/// stored with the user's name. Every step is a signed request in the request queue.
class vlFlickrAuthentication : public vlDownloadDelegate {
public:
    /// A frob is forgotten a minute before Flickr stops honouring it.
    static constexpr double kFrobLifetime = 3540;

    static const std::shared_ptr<vlFlickrAuthentication>& authentication();
    /// The user whose token was confirmed in this run.
    static const std::shared_ptr<vlFlickrUser>& currentUser() { return authentication()->m_currentUser; }

    /// Checks the stored token, or starts a new sign-in when there is none.
    void tryTokenOrGetFrob();
    /// Fetches a frob, unless one is held, and shows the authorization page.
    void getFrob();
    void sendAuthorizationRequest();
    /// The authorization page for the frob held, signed.
    std::string authenticateURL() const;
    /// Trades the frob for a token once the user has approved the application.
    void getToken();
    /// Forgets the stored token, the user and the frob.
    void signOut();

    const std::optional<std::string>& frob() const { return m_frob; }
    bool hasSentAuthorizationRequest() const { return m_hasSentAuthorizationRequest; }
    static std::string APIKey();

    const kit::SelectorTable& selectors() const override;
    void downloadDidFailWithError(vlDownload& download, const kit::Error& error) override;

private:
    void checkedToken(const std::shared_ptr<kit::Object>& request);
    void receivedFrob(const std::shared_ptr<kit::Object>& request);
    void receivedToken(const std::shared_ptr<kit::Object>& request);
    void reloadFrob();
    void request(const std::string& method, const std::optional<std::string>& key,
                 const std::optional<std::string>& value, const std::string& selector);
    static void alert(const std::string& message);

    std::optional<std::string> m_frob;
    kit::TimerHandle m_frobTimer;
    std::shared_ptr<vlFlickrUser> m_currentUser;
    bool m_hasSentAuthorizationRequest = false;
};
