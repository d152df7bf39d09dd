#pragma once

#include "kit/graphics/Geometry.h"
#include "net/vltItemUploadDelegate.h"
#include "sharing/vltSendTargetDelegate.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class vlDownload;

/// One destination for photos: a web service or the saved-photos album. Every target is a process-wide
/// singleton that knows how to sign in and out, whether it is signed in, and how to send one item; a photo
/// sent while signed out waits for the sign-in. Whatever must be shown goes through the delegate the
/// screens install. Main thread only.
class vltSendTarget : public vltItemUploadDelegate {
public:
    static constexpr double kDefaultGlossOpacity = 0.15;

    /// The screens' delegate for every target; not retained.
    static void setDelegate(std::weak_ptr<vltSendTargetDelegate> delegate);
    static std::shared_ptr<vltSendTargetDelegate> delegate();

    const std::string& name() const { return m_name; }
    /// The interface image of the target's send-screen row.
    virtual std::string tableCellImageName() const { return m_tableCellImageName; }
    double tableCellGlossOpacity() const { return m_tableCellGlossOpacity; }

    /// Sends the item now when signed in; otherwise keeps it and signs in first.
    void sendCurrentItem(const std::shared_ptr<vltEditableItem>& item);
    /// Renders and queues the item for this destination.
    virtual void sendItem(const std::shared_ptr<vltEditableItem>& item) {}

    void login() override {}
    /// The user has finished on the sign-in page (its Done).
    virtual void completeLogin() {}
    /// Sends the photo that waited for the sign-in, and puts the screens back.
    virtual void loginCompleted();
    virtual bool loggedIn() const { return false; }
    /// Signs in for true and out for false, when that changes anything.
    void setLoggedIn(bool loggedIn);
    /// Signed in, or holding credentials that were good when last used: what the settings show.
    virtual bool probablyLoggedIn() const { return loggedIn(); }
    /// Signs out, at the service too where it keeps a session.
    virtual void logout() { localLogout(); }
    void localLogout() override;
    /// The signed-in account's name, when known.
    virtual std::optional<std::string> username() const { return std::nullopt; }

    void setItemToSendWhenLoggedIn(std::shared_ptr<vltEditableItem> item) override;
    const std::shared_ptr<vltEditableItem>& itemToSendWhenLoggedIn() const {
        return m_itemToSendWhenLoggedIn;
    }

    /// The settings section's status line; nothing while signed out.
    std::optional<std::string> settingsStatusText() const;
    /// "Sign Out" or "Sign In".
    std::string settingsButtonTitle() const;

    /// "Item 3 was not sent to Flickr: the reason": how a photo that did not arrive is told.
    std::string notSentMessage(const std::shared_ptr<vltEditableItem>& item, const std::string& reason) const;
    /// How a photo is named to the user: its library ID, else "the photo".
    static std::string photoName(const std::shared_ptr<vltEditableItem>& item);

    void downloadDidFailWithError(vlDownload& download, const kit::Error& error) override;
    const kit::SelectorTable& selectors() const override;

protected:
    vltSendTarget(std::string name, std::string tableCellImageName,
                  double tableCellGlossOpacity = kDefaultGlossOpacity);

    /// Renders the item fitted into size for the entry, which reports to this target, and queues it.
    void queueUpload(const std::shared_ptr<vlDownload>& entry, const std::shared_ptr<vltEditableItem>& item,
                     kit::Size size);
    /// Why a finished upload did not deliver its photo; nothing when the service took it.
    virtual std::optional<std::string> uploadFailure(const vlDownload& upload) const { return std::nullopt; }
    /// A sign-in request did not reach the service.
    virtual void requestDidFail(vlDownload& request, const kit::Error& error);
    /// Asks the screens' delegate, when one is installed.
    template <typename Request> static void askScreens(Request request) {
        if (auto screens = delegate())
            request(*screens);
    }

private:
    void uploadDidFinish(const std::shared_ptr<kit::Object>& entry);
    /// Takes the item the entry was sending out of the list; nothing for an entry that sends none.
    std::shared_ptr<vltEditableItem> takeSentItem(const vlDownload& entry);

    std::string m_name;
    std::string m_tableCellImageName;
    double m_tableCellGlossOpacity;
    std::shared_ptr<vltEditableItem> m_itemToSendWhenLoggedIn;
    std::map<const vlDownload*, std::shared_ptr<vltEditableItem>> m_sending;
};
