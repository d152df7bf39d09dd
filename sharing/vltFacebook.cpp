/*
 * Runs Facebook's sign-in as a chain of queued calls, each answered through a selector:
 * createToken, the user's approval on the login page, getSession, then permission and first-name
 * lookups. The session key, its secret, expiry, user ID and name live in the preferences, so a
 * later run can reuse them, while m_loggedIn marks a session confirmed in this run. Photos go out
 * as vltFacebookUpload entries queued by the base class.
 */
#include "sharing/vltFacebook.h"

#include "core/_vltPrefs.h"
#include "kit/foundation/Log.h"
#include "sharing/vlFacebookCall.h"
#include "sharing/vltFacebookUpload.h"

#include <chrono>
#include <cstdlib>

namespace {

constexpr const char* kLoginError =
    "Login Error: You need to authorize Velarin touch from within Facebook in order to upload to Facebook.";
/// 1 January 1970 in property-list time, which counts from 2001.
constexpr double kSecondsFrom2001To1970 = -978'307'200;

// Adding the negative offset turns Unix seconds into property-list seconds: 1,000,000,000 becomes
// 21,692,800.
double nowSince2001() {
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count() + kSecondsFrom2001To1970;
}

// The cast is unchecked: the argument must be a vlFacebookCall, as the calls made by call() are.
vlFacebookCall& callOf(const std::shared_ptr<kit::Object>& argument) {
    return static_cast<vlFacebookCall&>(*argument);
}

} // namespace

const std::shared_ptr<vltFacebook>& vltFacebook::facebook() {
    static const auto instance = std::make_shared<vltFacebook>();
    return instance;
}

vltFacebook::vltFacebook() : vltSendTarget("Facebook", "facebook.png") {}

const kit::SelectorTable& vltFacebook::selectors() const {
    // These names must match the selector strings handed to call(); the base table is included so
    // uploadDidFinish: still resolves.
    static const auto table = kit::SelectorTable::of<vltFacebook>(
        vltSendTarget::selectors(),
        {{"receivedToken:", &vltFacebook::receivedToken},
         {"receivedSession:", &vltFacebook::receivedSession},
         {"receivedPhotoUploadPermissions:", &vltFacebook::receivedPhotoUploadPermissions},
         {"receivedName:", &vltFacebook::receivedName},
         {"receivedExpirationResponse:", &vltFacebook::receivedExpirationResponse}});
    return table;
}

std::shared_ptr<vlFacebookCall> vltFacebook::call(const std::string& method, bool inSession,
                                                  const vltParameters& parameters,
                                                  const std::string& selector) {
    auto call = std::make_shared<vlFacebookCall>();
    call->setMethod(method);
    if (inSession)
        call->setSession(_vltPrefs::prefs().facebookSession());
    for (const auto& [name, value] : parameters)
        call->setValue(value, name);
    // Every call reports back to this target; one that fails reaches downloadDidFailWithError,
    // which finds no item for it and treats it as a sign-in request.
    call->setDelegate(std::static_pointer_cast<vlDownloadDelegate>(shared_from_this()));
    call->setFinishedSelector(selector);
    call->addToManager();
    return call;
}

bool vltFacebook::probablyLoggedIn() const {
    if (m_loggedIn)
        return true;
    auto& prefs = _vltPrefs::prefs();
    auto expiry = prefs.facebookExpiryDate();
    // Example: a session expiring at 300,000,000 seconds since 2001 counts until the clock passes
    // that; one with no expiry date counts until it is removed.
    return prefs.facebookSession() && (!expiry || expiry->secondsSince2001 > nowSince2001());
}

void vltFacebook::login() {
    if (probablyLoggedIn()) {
        m_loggedIn = true;
        loginCompleted();
        return;
    }
    // Only the old secret is dropped before asking for a new token; the session key stays until
    // getSession stores a new one.
    _vltPrefs::prefs().setFacebookSessionSecret(std::nullopt);
    getToken();
}

void vltFacebook::getToken() {
    call("Auth.createToken", false, {}, "receivedToken:");
}

void vltFacebook::receivedToken(const std::shared_ptr<kit::Object>& argument) {
    auto& received = callOf(argument);
    auto token = received.valueForPath("Auth_createToken_response");
    if (!received.statusOK() || !token || token->empty()) {
        askScreens([&](vltSendTargetDelegate& screens) {
            screens.alert("Login Error: Facebook did not start the sign-in: " +
                          received.failure().value_or("no token in its reply"));
        });
        return;
    }
    // Kept for getSession, which sends it once the user finishes on the page (completeLogin).
    m_token = token;
    askScreens([&](vltSendTargetDelegate& screens) {
        screens.showAuthorizationPage(vlFacebookCall::loginURL(*m_token), this);
    });
}

void vltFacebook::completeLogin() {
    getSession();
}

void vltFacebook::getSession() {
    call("Auth.getSession", false, {{"auth_token", m_token.value_or("")}, {"generate_session_secret", "1"}},
         "receivedSession:");
}

void vltFacebook::receivedSession(const std::shared_ptr<kit::Object>& argument) {
    auto& received = callOf(argument);
    auto session = received.valueForPath("Auth_getSession_response/session_key");
    auto secret = received.valueForPath("Auth_getSession_response/secret");
    if (!received.statusOK() || !session || !secret) {
        kit::log("error getting session!");
        askScreens([](vltSendTargetDelegate& screens) { screens.clearAuthorizationPage(); });
        // A failed session restarts the sign-in: a fresh token is requested, whose reply shows the
        // login page again, and the alert explains why.
        getToken();
        askScreens([](vltSendTargetDelegate& screens) { screens.alert(kLoginError); });
        return;
    }
    // Stored first, because getPermissions and getName are in-session calls that read the session,
    // and getName the UID, from the preferences.
    storeSession(received);
    getPermissions();
    getName();
    m_loggedIn = true;
    loginCompleted();
}

void vltFacebook::storeSession(const vlFacebookCall& received) {
    auto& prefs = _vltPrefs::prefs();
    prefs.setFacebookSession(received.valueForPath("Auth_getSession_response/session_key"));
    prefs.setFacebookSessionSecret(received.valueForPath("Auth_getSession_response/secret"));
    // A session that never expires is answered with 0; it is kept without an expiry date.
    auto expires = received.valueForPath("Auth_getSession_response/expires");
    // atoll yields 0 for a missing or non-numeric value as well, so those also leave no expiry.
    // Example: "1300000000" is stored as 321,692,800 seconds since 2001.
    long long secondsSince1970 = expires ? std::atoll(expires->c_str()) : 0;
    prefs.setFacebookExpiryDate(secondsSince1970 > 0 ? std::optional(kit::PlistDate{double(secondsSince1970) +
                                                                                    kSecondsFrom2001To1970})
                                                     : std::nullopt);
    auto uid = received.valueForPath("Auth_getSession_response/uid");
    // A different account clears the previous account's first name; the same UID keeps it until
    // getName replaces it.
    if (uid != prefs.facebookUID())
        prefs.setFacebookName(std::nullopt);
    prefs.setFacebookUID(uid);
}

void vltFacebook::getPermissions() {
    call("Users.hasAppPermission", true, {{"ext_perm", "photo_upload"}}, "receivedPhotoUploadPermissions:");
}

void vltFacebook::receivedPhotoUploadPermissions(const std::shared_ptr<kit::Object>& argument) {
    // Only "1" counts as granted; anything else, including an empty optional, shows the permission
    // page.
    if (callOf(argument).valueForPath("Users_hasAppPermission_response") == "1")
        return;
    askScreens([](vltSendTargetDelegate& screens) {
        screens.showAuthorizationPage(vlFacebookCall::uploadPermissionURL(), nullptr);
    });
}

void vltFacebook::getName() {
    call("Users.getInfo", true,
         {{"uids", _vltPrefs::prefs().facebookUID().value_or("")}, {"fields", "first_name"}},
         "receivedName:");
}

void vltFacebook::receivedName(const std::shared_ptr<kit::Object>& argument) {
    auto name = callOf(argument).valueForPath("Users_getInfo_response/user/first_name");
    if (!name)
        return;
    _vltPrefs::prefs().setFacebookName(name);
    askScreens([this](vltSendTargetDelegate& screens) { screens.settingsChanged(*this); });
}

std::optional<std::string> vltFacebook::username() const {
    return _vltPrefs::prefs().facebookName();
}

void vltFacebook::localLogout() {
    // Only the session fields are cleared; UID and name stay, but settingsStatusText hides them
    // once probablyLoggedIn is false.
    m_loggedIn = false;
    auto& prefs = _vltPrefs::prefs();
    prefs.setFacebookSession(std::nullopt);
    prefs.setFacebookSessionSecret(std::nullopt);
    prefs.setFacebookExpiryDate(std::nullopt);
    vltSendTarget::localLogout();
}

void vltFacebook::logout() {
    // expireSession must come first: it reads the session from the preferences and is signed at
    // once, before localLogout erases the session and secret.
    expireSession();
    localLogout();
}

void vltFacebook::expireSession() {
    auto expiring = call("Auth.expireSession", true, {}, "receivedExpirationResponse:");
    // Signed now, while the session secret that the call needs is still stored.
    (void)expiring->URL();
}

void vltFacebook::sendItem(const std::shared_ptr<vltEditableItem>& item) {
    auto upload = std::make_shared<vltFacebookUpload>();
    upload->setItem(item);
    queueUpload(upload, item, kUploadSize);
}

std::optional<std::string> vltFacebook::uploadFailure(const vlDownload& entry) const {
    const auto& upload = static_cast<const vltFacebookUpload&>(entry);
    auto failure = upload.failure();
    // The hint is added only when there is a failure and Facebook's code is 102.
    if (failure && upload.authorizationError())
        return *failure + "; sign in to Facebook again";
    return failure;
}
