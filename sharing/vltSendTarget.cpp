/*
 * Shared behaviour of every send target. It keeps one photo waiting through a sign-in, tracks the
 * uploads in flight by entry, and turns each finished or failed entry into a sent or not-sent
 * report to the screens' delegate. Subclasses supply sign-in, sending and the reading of failures,
 * while the base only routes.
 */
#include "sharing/vltSendTarget.h"

#include "library/vltItem.h"

#include "net/vlDownload.h"

#include <utility>

namespace {

std::weak_ptr<vltSendTargetDelegate>& installedDelegate() {
    // One weak pointer serves all targets, so once the screens are gone delegate() yields null and
    // askScreens does nothing.
    static std::weak_ptr<vltSendTargetDelegate> screens;
    return screens;
}

} // namespace

void vltSendTarget::setDelegate(std::weak_ptr<vltSendTargetDelegate> delegate) {
    installedDelegate() = std::move(delegate);
}

std::shared_ptr<vltSendTargetDelegate> vltSendTarget::delegate() {
    return installedDelegate().lock();
}

vltSendTarget::vltSendTarget(std::string name, std::string tableCellImageName, double tableCellGlossOpacity)
    : m_name(std::move(name)), m_tableCellImageName(std::move(tableCellImageName)),
      m_tableCellGlossOpacity(tableCellGlossOpacity) {}

const kit::SelectorTable& vltSendTarget::selectors() const {
    static const auto table = kit::SelectorTable::of<vltSendTarget>(
        vltItemUploadDelegate::selectors(), {{"uploadDidFinish:", &vltSendTarget::uploadDidFinish}});
    return table;
}

void vltSendTarget::sendCurrentItem(const std::shared_ptr<vltEditableItem>& item) {
    if (!loggedIn()) {
        // A second photo sent while signed out replaces the first one waiting.
        m_itemToSendWhenLoggedIn = item;
        login();
        return;
    }
    sendItem(item);
    askScreens([](vltSendTargetDelegate& screens) { screens.deselectSendRow(); });
}

void vltSendTarget::loginCompleted() {
    // exchange clears the waiting photo, so a later loginCompleted does not send it twice.
    if (auto item = std::exchange(m_itemToSendWhenLoggedIn, nullptr))
        sendItem(item);
    askScreens([this](vltSendTargetDelegate& screens) {
        screens.settingsChanged(*this);
        screens.hideAuthorizationPage();
        screens.deselectSendRow();
    });
}

void vltSendTarget::setLoggedIn(bool loggedIn) {
    // Compared with loggedIn(), not probablyLoggedIn(), so a target holding unchecked credentials
    // still runs login() when asked to sign in.
    if (loggedIn == this->loggedIn())
        return;
    if (loggedIn)
        login();
    else
        logout();
}

void vltSendTarget::localLogout() {
    askScreens([this](vltSendTargetDelegate& screens) { screens.settingsChanged(*this); });
}

void vltSendTarget::setItemToSendWhenLoggedIn(std::shared_ptr<vltEditableItem> item) {
    m_itemToSendWhenLoggedIn = std::move(item);
}

std::optional<std::string> vltSendTarget::settingsStatusText() const {
    if (!probablyLoggedIn())
        return std::nullopt;
    if (auto user = username())
        return "You\u2019re currently signed into " + m_name + " as " + *user + ".";
    return "You\u2019re currently signed into " + m_name + ".";
}

std::string vltSendTarget::settingsButtonTitle() const {
    return probablyLoggedIn() ? "Sign Out" : "Sign In";
}

void vltSendTarget::queueUpload(const std::shared_ptr<vlDownload>& entry,
                                const std::shared_ptr<vltEditableItem>& item, kit::Size size) {
    // Recorded before the entry is queued, so a finish reported right away still finds its item;
    // the raw pointer serves only as a key.
    m_sending[entry.get()] = item;
    entry->setDelegate(std::static_pointer_cast<vlDownloadDelegate>(shared_from_this()));
    entry->setFinishedSelector("uploadDidFinish:");
    entry->renderItem(item, size);
    entry->addToManager();
}

std::shared_ptr<vltEditableItem> vltSendTarget::takeSentItem(const vlDownload& entry) {
    auto found = m_sending.find(&entry);
    if (found == m_sending.end())
        return nullptr;
    auto item = std::move(found->second);
    // Erased so each item is reported once, whichever of finish or failure arrives.
    m_sending.erase(found);
    return item;
}

void vltSendTarget::uploadDidFinish(const std::shared_ptr<kit::Object>& argument) {
    auto* upload = dynamic_cast<vlDownload*>(argument.get());
    auto item = upload ? takeSentItem(*upload) : nullptr;
    // Arguments that are not uploads of this target are ignored.
    if (!item)
        return;
    auto failure = uploadFailure(*upload);
    askScreens([&](vltSendTargetDelegate& screens) {
        if (failure)
            screens.itemWasNotSent(*this, item, *failure);
        else
            screens.itemWasSent(*this, item);
    });
}

void vltSendTarget::downloadDidFailWithError(vlDownload& download, const kit::Error& error) {
    auto item = takeSentItem(download);
    // An entry with no item here is a sign-in request, such as a Facebook call, and gets the login
    // alert instead.
    if (!item) {
        requestDidFail(download, error);
        return;
    }
    askScreens([&](vltSendTargetDelegate& screens) { screens.itemWasNotSent(*this, item, error.message); });
}

void vltSendTarget::requestDidFail(vlDownload& request, const kit::Error& error) {
    askScreens([&](vltSendTargetDelegate& screens) {
        screens.alert("Login Error: " + m_name + " could not be reached: " + error.message);
    });
}

std::string vltSendTarget::notSentMessage(const std::shared_ptr<vltEditableItem>& item,
                                          const std::string& reason) const {
    return photoName(item) + " was not sent to " + name() + ": " + reason;
}

std::string vltSendTarget::photoName(const std::shared_ptr<vltEditableItem>& item) {
    auto stored = std::dynamic_pointer_cast<vltItem>(item);
    // Only library items have an ID; any other editable item is called "the photo".
    return stored ? stored->ID() : std::string("the photo");
}
