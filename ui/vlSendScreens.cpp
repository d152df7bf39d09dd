/*
 * Carries the send targets' delegate calls to the application's shared controllers: the
 * authorization page, vltTumblerSigninController, the home screen's settings screen and the send
 * controller. install makes one instance and passes it to vltSendTarget::setDelegate, and each
 * callback then forwards to the matching shared controller. Alerts go through showAlert, which
 * uses the authorization page while it is shown and otherwise puts an OK action sheet over the
 * navigation view. A failed send is logged and then alerted; a successful send is only logged.
 */
#include "ui/vlSendScreens.h"

#include "kit/foundation/Log.h"
#include "kit/interface/ActionSheet.h"
#include "sharing/vltSendTarget.h"
#include "ui/vlAuthorizeController.h"
#include "ui/vlHomeController.h"
#include "ui/vlNavigation.h"
#include "ui/vlSettingsController.h"
#include "ui/vlTransitionView.h"
#include "ui/vltSendController.h"
#include "ui/vltTumblerSigninController.h"

namespace {

/// An "OK" sheet over whatever the user looks at: the sign-in page when it is up, else the screens.
void showAlert(const std::string& message) {
    auto page = vlAuthorizeController::controller();
    // While the authorization page is up, the message goes to that page instead of a sheet.
    if (page->isShown()) {
        page->alert(message);
        return;
    }
    auto navigation = vlNavigation::navigation();
    // When there is no navigation, or its view is not in a window, the message is dropped without
    // being shown.
    if (!navigation || !navigation->view()->window())
        return;
    auto sheet = std::make_shared<kit::ActionSheet>(message, nullptr, "OK", "", std::vector<std::string>{});
    sheet->showInView(*navigation->view());
}

} // namespace

std::shared_ptr<vlSendScreens> vlSendScreens::install() {
    auto screens = std::make_shared<vlSendScreens>();
    // The caller is expected to keep the returned pointer.
    vltSendTarget::setDelegate(screens);
    return screens;
}

void vlSendScreens::showAuthorizationPage(const std::string& URL, vltSendTarget* target) {
    auto page = vlAuthorizeController::controller();
    // The target is handed to the page before it is shown; the URL is given after the page is
    // shown.
    page->setSendTarget(target);
    page->show();
    page->setURL(URL);
}

void vlSendScreens::hideAuthorizationPage() {
    vlAuthorizeController::controller()->hide();
}

void vlSendScreens::clearAuthorizationPage() {
    vlAuthorizeController::controller()->clear();
}

void vlSendScreens::alert(const std::string& message) {
    showAlert(message);
}

// The target is not used: the same sign-in form opens for any target.
void vlSendScreens::openSignInForm(vltSendTarget&) {
    vltTumblerSigninController::controller()->openSignIn();
}

void vlSendScreens::closeSignInForm() {
    vltTumblerSigninController::controller()->closeSignIn();
}

void vlSendScreens::signInCheckFinished() {
    vltTumblerSigninController::controller()->hideProgressIndicator();
}

void vlSendScreens::settingsChanged(vltSendTarget&) {
    // When the home screen or its settings screen does not exist yet, there is nothing to refresh.
    if (auto home = vlHomeController::controller(); home && home->settingsController())
        home->settingsController()->reloadSendTargetSections();
}

void vlSendScreens::deselectSendRow() {
    vltSendController::controller()->deselectTable();
}

void vlSendScreens::itemWasSent(vltSendTarget& target, const std::shared_ptr<vltEditableItem>& item) {
    // A successful send produces only a log line, with no alert.
    kit::log("Sent " + vltSendTarget::photoName(item) + " to " + target.name());
}

void vlSendScreens::itemWasNotSent(vltSendTarget& target, const std::shared_ptr<vltEditableItem>& item,
                                   const std::string& reason) {
    // The wording comes from the target, built from the item and the reason; it is both logged and
    // shown.
    std::string message = target.notSentMessage(item, reason);
    kit::log("ERROR: " + message);
    showAlert(message);
}
