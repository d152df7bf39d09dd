#include "sharing/vlFlickrAuthentication.h"

#include "core/_vltPrefs.h"
#include "net/DigestAdditions.h"
#include "net/StringAdditions.h"
#include "sharing/vlFlickrRequest.h"
#include "sharing/vltFlickr.h"

namespace {

constexpr const char* kLoginError =
    "Login Error: You need to authorize Velarin touch from within Flickr in order to upload to Flickr.";

vlFlickrRequest& requestOf(const std::shared_ptr<kit::Object>& argument) {
    return static_cast<vlFlickrRequest&>(*argument);
}

} // namespace

const std::shared_ptr<vlFlickrAuthentication>& vlFlickrAuthentication::authentication() {
    static const auto instance = std::make_shared<vlFlickrAuthentication>();
    return instance;
}

const kit::SelectorTable& vlFlickrAuthentication::selectors() const {
    static const auto table = kit::SelectorTable::of<vlFlickrAuthentication>(
        vlDownloadDelegate::selectors(), {{"checkedToken:", &vlFlickrAuthentication::checkedToken},
                                          {"receivedFrob:", &vlFlickrAuthentication::receivedFrob},
                                          {"receivedToken:", &vlFlickrAuthentication::receivedToken}});
    return table;
}

std::string vlFlickrAuthentication::APIKey() {
    return vlFlickrRequest::APIKey;
}

void vlFlickrAuthentication::request(const std::string& method, const std::optional<std::string>& key,
                                     const std::optional<std::string>& value, const std::string& selector) {
    auto request = std::make_shared<vlFlickrRequest>();
    request->setMethod(method);
    if (key)
        request->setValue(value, *key);
    request->setSendSignature(true);
    request->processWithOwner(authentication(), selector);
}

void vlFlickrAuthentication::tryTokenOrGetFrob() {
    if (auto token = _vltPrefs::prefs().flickrToken())
        request("flickr.auth.checkToken", "auth_token", token, "checkedToken:");
    else
        getFrob();
}

void vlFlickrAuthentication::checkedToken(const std::shared_ptr<kit::Object>& argument) {
    auto& checked = requestOf(argument);
    vlFlickrUser user(checked.xml());
    if (!checked.statusOK() || user.permissions() != "delete") {
        getFrob();
        return;
    }
    receivedToken(argument);
}

void vlFlickrAuthentication::getFrob() {
    if (m_frob) {
        sendAuthorizationRequest();
        return;
    }
    m_hasSentAuthorizationRequest = false;
    request("flickr.auth.getFrob", std::nullopt, std::nullopt, "receivedFrob:");
}

void vlFlickrAuthentication::receivedFrob(const std::shared_ptr<kit::Object>& argument) {
    auto& received = requestOf(argument);
    auto frob = received.statusOK() && received.xml() ? received.xml()->stringValueForXPath("/rsp/frob")
                                                      : std::nullopt;
    // Without a frob the authorization page could only fail; the user hears why at once.
    if (!frob || frob->empty()) {
        alert("Login Error: Flickr did not start the sign-in: " +
              received.flickrError().value_or("no frob in its reply"));
        return;
    }
    m_frob = frob;
    m_frobTimer.invalidate();
    m_frobTimer =
        kit::RunLoop::main().scheduleTimer(kFrobLifetime, false, [] { authentication()->reloadFrob(); });
    sendAuthorizationRequest();
}

void vlFlickrAuthentication::reloadFrob() {
    m_frob.reset();
}

void vlFlickrAuthentication::sendAuthorizationRequest() {
    m_hasSentAuthorizationRequest = true;
    std::string page = authenticateURL();
    if (auto screens = vltSendTarget::delegate())
        screens->showAuthorizationPage(page, vltFlickr::flickr().get());
}

std::string vlFlickrAuthentication::authenticateURL() const {
    std::string frob = m_frob.value_or("");
    std::string signature =
        MD5Hash(std::string(vlFlickrRequest::secret) + "api_key" + APIKey() + "frob" + frob + "permsdelete");
    return vlFlickrRequest::authorizationURL() + "?api_key=" + APIKey() +
           "&perms=delete&frob=" + queryEscapedString(frob) + "&api_sig=" + signature;
}

void vlFlickrAuthentication::getToken() {
    request("flickr.auth.getToken", "frob", m_frob.value_or(""), "receivedToken:");
}

void vlFlickrAuthentication::receivedToken(const std::shared_ptr<kit::Object>& argument) {
    auto& received = requestOf(argument);
    auto user = std::make_shared<vlFlickrUser>(received.xml());
    auto token = user->token();
    if (!received.statusOK() || !token || token->empty()) {
        alert(kLoginError);
        return;
    }
    m_currentUser = user;
    _vltPrefs::prefs().setFlickrToken(token);
    _vltPrefs::prefs().setFlickrName(user->userName());
    vltFlickr::flickr()->loginCompleted();
}

void vlFlickrAuthentication::signOut() {
    _vltPrefs::prefs().setFlickrToken(std::nullopt);
    m_currentUser.reset();
    m_frob.reset();
    m_frobTimer.invalidate();
}

void vlFlickrAuthentication::downloadDidFailWithError(vlDownload& download, const kit::Error& error) {
    vltFlickr::flickr()->downloadDidFailWithError(download, error);
}

void vlFlickrAuthentication::alert(const std::string& message) {
    if (auto screens = vltSendTarget::delegate())
        screens->alert(message);
}
