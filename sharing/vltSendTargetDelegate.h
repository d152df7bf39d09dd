#pragma once

#include <memory>
#include <string>

class vltEditableItem;
class vltSendTarget;

/// What the send targets ask of the screens, which install one delegate for all of them. The model never
/// shows anything itself: a sign-in page, an alert or a sign-in form is a request made here, and a
/// program without screens (the command line) answers it its own way.
class vltSendTargetDelegate {
public:
    virtual ~vltSendTargetDelegate() = default;

    /// Shows a service's web page. With a target, the page is a sign-in: Done sends it completeLogin().
    /// Without one it only informs (a logout page, a permission page): Done and Cancel only hide it.
    virtual void showAuthorizationPage(const std::string& URL, vltSendTarget* target) = 0;
    virtual void hideAuthorizationPage() = 0;
    /// Blanks the page so that no earlier page shows while the next one loads.
    virtual void clearAuthorizationPage() = 0;
    /// Tells the user of a failed sign-in.
    virtual void alert(const std::string& message) = 0;

    /// Asks for the e-mail address and password of a service that signs in with them; the form hands
    /// them to the target's signIn(). Asked again while the form is up, it stays as it is.
    virtual void openSignInForm(vltSendTarget& target) = 0;
    virtual void closeSignInForm() = 0;
    /// The credentials typed in the form have been checked, well or not.
    virtual void signInCheckFinished() = 0;

    /// The target's sign-in state changed, so its settings section shows something else.
    virtual void settingsChanged(vltSendTarget& target) = 0;
    /// The send screen's chosen row has been dealt with.
    virtual void deselectSendRow() = 0;

    /// The service has the photo.
    virtual void itemWasSent(vltSendTarget& target, const std::shared_ptr<vltEditableItem>& item) = 0;
    /// The photo did not reach the service, and why.
    virtual void itemWasNotSent(vltSendTarget& target, const std::shared_ptr<vltEditableItem>& item,
                                const std::string& reason) = 0;
};
