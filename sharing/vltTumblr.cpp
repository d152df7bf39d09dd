/*
 * The Tumblr send target, held as one shared instance. It signs in by sending the stored e-mail
 * address and password in an "authenticate" request, and it posts each photo as a form upload that
 * carries the same credentials. A sign-in check reports back through the "loginCallback:"
 * selector, which is added to the base target's selector table. A 200 answer closes the form and
 * marks the target signed in; any other status reopens the form. The signed-in flag lives only in
 * memory, while the credentials live in the preferences and are cleared on logout.
 */
#include "sharing/vltTumblr.h"

#include "core/VelarinRozov.h"
#include "core/_vltPrefs.h"
#include "sharing/vltTumblrTransfer.h"

namespace {

bool isSuccess(unsigned status) {
    return status >= 200 && status < 300;
}

/// The start of what Tumblr said, on one line, for a message.
std::string replyText(const std::optional<kit::Bytes>& body) {
    // Keeps at most 200 bytes and turns every byte outside printable ASCII, newlines included,
    // into a space, so the text stays on one line; a missing body gives an empty string.
    constexpr std::size_t kLongest = 200;
    std::string text;
    for (std::uint8_t byte : body.value_or(kit::Bytes())) {
        if (text.size() == kLongest)
            break;
        text += byte >= 0x20 && byte < 0x7f ? char(byte) : ' ';
    }
    return text;
}

} // namespace

const std::shared_ptr<vltTumblr>& vltTumblr::tumblr() {
    static const auto instance = std::make_shared<vltTumblr>();
    return instance;
}

vltTumblr::vltTumblr() : vltSendTarget("Tumblr", "tumblr.png") {}

const kit::SelectorTable& vltTumblr::selectors() const {
    static const auto table = kit::SelectorTable::of<vltTumblr>(
        vltSendTarget::selectors(), {{"loginCallback:", &vltTumblr::loginCallback}});
    return table;
}

void vltTumblr::tryLogin() {
    auto check = std::make_shared<vltTumblrTransfer>();
    check->setURL(vltTumblrTransfer::writeURL());
    check->setAction("authenticate");
    check->setPassword(_vltPrefs::prefs().tumblrPass());
    check->setEmail(_vltPrefs::prefs().tumblrEmail());
    // The check reports to this target through shared_from_this(), so the target must already be
    // owned by a shared_ptr, as the shared instance is.
    check->setDelegate(std::static_pointer_cast<vlDownloadDelegate>(shared_from_this()));
    check->setFinishedSelector("loginCallback:");
    check->addToManager();
}

void vltTumblr::signIn(const std::string& email, const std::string& password) {
    _vltPrefs::prefs().setTumblrPass(password);
    _vltPrefs::prefs().setTumblrEmail(email);
    completeLogin();
}

void vltTumblr::loginCallback(const std::shared_ptr<kit::Object>& argument) {
    auto& check = static_cast<vltTumblrTransfer&>(*argument);
    // The form stops waiting whatever the answer. Only a 200 counts as signed in, so a 403 or any
    // other status asks for the credentials again.
    askScreens([](vltSendTargetDelegate& screens) { screens.signInCheckFinished(); });
    if (check.responseCode() == 200)
        loginCompleted();
    else
        askScreens([this](vltSendTargetDelegate& screens) { screens.openSignInForm(*this); });
}

void vltTumblr::loginCompleted() {
    askScreens([](vltSendTargetDelegate& screens) { screens.closeSignInForm(); });
    // m_loggedIn is set only after the base class's loginCompleted() returns, so anything that
    // call runs still sees loggedIn() as false.
    vltSendTarget::loginCompleted();
    m_loggedIn = true;
}

void vltTumblr::localLogout() {
    m_loggedIn = false;
    _vltPrefs::prefs().setTumblrEmail(std::nullopt);
    _vltPrefs::prefs().setTumblrPass(std::nullopt);
    vltSendTarget::localLogout();
}

// After a restart this is true while both credentials are still stored, before any check has run.
bool vltTumblr::probablyLoggedIn() const {
    return m_loggedIn || (_vltPrefs::prefs().tumblrEmail() && _vltPrefs::prefs().tumblrPass());
}

std::optional<std::string> vltTumblr::username() const {
    return _vltPrefs::prefs().tumblrEmail();
}

void vltTumblr::sendItem(const std::shared_ptr<vltEditableItem>& item) {
    auto post = std::make_shared<vltTumblrTransfer>();
    post->setURL(vltTumblrTransfer::writeURL());
    post->setType("photo");
    post->setItem(item);
    post->setPassword(_vltPrefs::prefs().tumblrPass());
    post->setEmail(_vltPrefs::prefs().tumblrEmail());
    if (_vltPrefs::prefs().advertise())
        post->setCaption(VelarinRozov::advertisingCaption());
    queueUpload(post, item, kUploadSize);
}

std::optional<std::string> vltTumblr::uploadFailure(const vlDownload& entry) const {
    const auto& post = static_cast<const vltTumblrTransfer&>(entry);
    unsigned status = post.responseCode();
    if (isSuccess(status))
        return std::nullopt;
    // Example: a 403 whose body reads "Invalid credentials" gives "Tumblr answered HTTP 403:
    // Invalid credentials; sign in to Tumblr again". The last part is added only when
    // authorizationError() is true, which holds only for photo posts.
    std::string answer = "Tumblr answered HTTP " + std::to_string(status);
    std::string text = replyText(post.data());
    if (!text.empty())
        answer += ": " + text;
    return post.authorizationError() ? answer + "; sign in to Tumblr again" : answer;
}

void vltTumblr::requestDidFail(vlDownload& request, const kit::Error& error) {
    // A failed request may be a sign-in check, so the form stops waiting before the base class
    // handles the failure.
    askScreens([](vltSendTargetDelegate& screens) { screens.signInCheckFinished(); });
    vltSendTarget::requestDidFail(request, error);
}
