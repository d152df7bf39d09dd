/*
 * Flickr target that hands sign-in and sign-out to vlFlickrAuthentication and turns a finished
 * upload's reply into a failure text, or nothing on success.
 */
#include "sharing/vltFlickr.h"

#include "core/_vltPrefs.h"
#include "net/cURLTransfer.h"
#include "sharing/vlFlickrAuthentication.h"
#include "sharing/vlFlickrRequest.h"
#include "sharing/vlFlickrUpload.h"
#include "sharing/vltServiceRequests.h"

const std::shared_ptr<vltFlickr>& vltFlickr::flickr() {
    static const auto instance = std::make_shared<vltFlickr>();
    return instance;
}

// Its row uses gloss 0.7 rather than the default 0.15.
vltFlickr::vltFlickr() : vltSendTarget("Flickr", "flickr.png", 0.7) {}

void vltFlickr::login() {
    vlFlickrAuthentication::authentication()->tryTokenOrGetFrob();
}

void vltFlickr::completeLogin() {
    vlFlickrAuthentication::authentication()->getToken();
}

void vltFlickr::logout() {
    askScreens([](vltSendTargetDelegate& screens) {
        screens.showAuthorizationPage(vlFlickrRequest::logoutURL(), nullptr);
    });
    localLogout();
}

void vltFlickr::localLogout() {
    vlFlickrAuthentication::authentication()->signOut();
    vltSendTarget::localLogout();
}

bool vltFlickr::loggedIn() const {
    return vlFlickrAuthentication::currentUser() != nullptr;
}

bool vltFlickr::probablyLoggedIn() const {
    // A stored token counts before it has been checked in this run, so the settings show the
    // target as signed in from the start.
    return loggedIn() || _vltPrefs::prefs().flickrToken();
}

std::optional<std::string> vltFlickr::username() const {
    return _vltPrefs::prefs().flickrName();
}

void vltFlickr::sendItem(const std::shared_ptr<vltEditableItem>& item) {
    auto upload = std::make_shared<vlFlickrUpload>();
    upload->setItem(item);
    queueUpload(upload, item, kUploadSize);
}

std::optional<std::string> vltFlickr::uploadFailure(const vlDownload& entry) const {
    const auto& upload = static_cast<const vlFlickrUpload&>(entry);
    const vlXMLNode* reply = upload.xml();
    // Success needs a reply, no error reading it, and a true stat; anything else falls through.
    if (reply && !upload.replyError() && reply->boolValueForXPath("/rsp/@stat"))
        return std::nullopt;
    if (reply && reply->nodeForXPath("/rsp/err")) {
        std::string refused = "Flickr refused the photo: " +
                              reply->stringValueForXPath("/rsp/err/@msg").value_or("no reason given") + " (" +
                              std::to_string(upload.errorCode()) + ")";
        // Example: code 98 with message "Invalid auth token" gives "Flickr refused the photo:
        // Invalid auth token (98); sign in to Flickr again".
        return upload.authorizationError() ? refused + "; sign in to Flickr again" : refused;
    }
    // With no err element the reply is missing or unreadable, so the HTTP code (0 without a
    // transfer) and the read error are reported.
    return "Flickr did not take the photo: " +
           vltUnreadableReply(upload.transfer() ? upload.transfer()->responseCode() : 0, upload.replyError());
}
