/*
 * Keeps the application's real send screens working in tests while each screen request is also
 * logged for the tests to read. Each override calls the recording base first and then passes the
 * same arguments on to the owned vlSendScreens. A helper searches a view tree for an action sheet.
 */
#pragma once

#include "kit/interface/ActionSheet.h"
#include "tests/sharing/SharingSupport.h"
#include "ui/vlSendScreens.h"

/// The application's own send screens, with every request the targets make also recorded for the
/// tests to read.
class RecordedSendScreens : public testing_support::RecordingScreens {
public:
    void showAuthorizationPage(const std::string& URL, vltSendTarget* target) override {
        RecordingScreens::showAuthorizationPage(URL, target);
        screens.showAuthorizationPage(URL, target);
    }
    void hideAuthorizationPage() override {
        RecordingScreens::hideAuthorizationPage();
        screens.hideAuthorizationPage();
    }
    void clearAuthorizationPage() override {
        RecordingScreens::clearAuthorizationPage();
        screens.clearAuthorizationPage();
    }
    void alert(const std::string& message) override {
        RecordingScreens::alert(message);
        screens.alert(message);
    }
    void openSignInForm(vltSendTarget& target) override {
        RecordingScreens::openSignInForm(target);
        screens.openSignInForm(target);
    }
    void closeSignInForm() override {
        RecordingScreens::closeSignInForm();
        screens.closeSignInForm();
    }
    void signInCheckFinished() override {
        RecordingScreens::signInCheckFinished();
        screens.signInCheckFinished();
    }
    void settingsChanged(vltSendTarget& target) override {
        RecordingScreens::settingsChanged(target);
        screens.settingsChanged(target);
    }
    void deselectSendRow() override {
        RecordingScreens::deselectSendRow();
        screens.deselectSendRow();
    }
    void itemWasSent(vltSendTarget& target, const std::shared_ptr<vltEditableItem>& item) override {
        RecordingScreens::itemWasSent(target, item);
        screens.itemWasSent(target, item);
    }
    void itemWasNotSent(vltSendTarget& target, const std::shared_ptr<vltEditableItem>& item,
                        const std::string& reason) override {
        RecordingScreens::itemWasNotSent(target, item, reason);
        screens.itemWasNotSent(target, item, reason);
    }

private:
    // The real screens that every override forwards to after recording; the fixture owns one
    // instance.
    vlSendScreens screens;
};

/// The action sheet shown anywhere under the view, or none.
inline std::shared_ptr<kit::ActionSheet> findActionSheet(const kit::View& view) {
    // Searches depth first: each child is checked, then its own subtree, before the next sibling
    // is looked at.
    for (const auto& child : view.subviews()) {
        if (auto sheet = std::dynamic_pointer_cast<kit::ActionSheet>(child))
            return sheet;
        if (auto inside = findActionSheet(*child))
            return inside;
    }
    // An empty tree, or one without an action sheet, gives nullptr.
    return nullptr;
}
