/*
 * Runs the sign-in form as one shared controller. loadView builds two labelled fields on a
 * gradient. The bar's Done and Cancel items are bound by selector name. openSignIn and closeSignIn
 * push or pop the form on the application's navigation. Done, from the bar or from Return in the
 * password field, shows a spinner inside the Done button and hands both texts to the Tumblr
 * target, and hideProgressIndicator undoes the button changes. The field accessors call view()
 * first, so the fields exist before use.
 */
#include "ui/vltTumblerSigninController.h"

#include "kit/foundation/Log.h"
#include "kit/interface/Button.h"
#include "sharing/vltTumblr.h"
#include "ui/vlGradientView.h"
#include "ui/vlLabel.h"
#include "ui/vlNavigation.h"

namespace {

constexpr const char* signInTitle = "Sign In";
constexpr double fieldLeft = 140;
constexpr double fieldWidth = 240;

} // namespace

std::shared_ptr<vltTumblerSigninController> vltTumblerSigninController::controller() {
    // The instance is made on the first call and shared by every later caller.
    static const auto instance = std::make_shared<vltTumblerSigninController>();
    return instance;
}

const kit::SelectorTable& vltTumblerSigninController::selectors() const {
    // done: and cancel: are added to the base controller's table, so the bar items' selector
    // strings reach these methods.
    static const auto table = kit::SelectorTable::of<vltTumblerSigninController>(
        vlViewController::selectors(),
        {{"done:", &vltTumblerSigninController::done}, {"cancel:", &vltTumblerSigninController::cancel}});
    return table;
}

void vltTumblerSigninController::loadView() {
    auto root = std::make_shared<vlGradientView>(kit::Rect{0, 0, 480, 320});
    // Each label sits 20 points left of its field and 24 above it. The e-mail field therefore
    // spans y 108 to 138, and the password field 174 to 204.
    auto addField = [&](const std::string& name, double top) {
        auto label = vlLabel::header(name);
        label->setFrame({fieldLeft - 20, top, fieldWidth, 20});
        root->addSubview(label);
        auto field = vltTextField::textField();
        field->setFrame({fieldLeft, top + 24, fieldWidth, 30});
        field->setFont(kit::Font::boldSystem(16));
        field->setTextColor({1, 1, 1, 1});
        // The controller handles both fields' Return keys in textFieldShouldReturn.
        field->setDelegate(this);
        root->addSubview(field);
        return field;
    };
    m_emailField = addField("E-mail", 84);
    m_emailField->setReturnKeyType("next");
    m_passField = addField("Password", 150);
    m_passField->setSecureTextEntry(true);
    m_passField->setReturnKeyType("done");
    setView(root);
}

void vltTumblerSigninController::viewDidLoad() {
    setTitle(signInTitle);
}

const std::shared_ptr<vltTextField>& vltTumblerSigninController::emailField() {
    // view() is called first, so that loadView has made the field.
    view();
    return m_emailField;
}

const std::shared_ptr<vltTextField>& vltTumblerSigninController::passField() {
    view();
    return m_passField;
}

std::shared_ptr<kit::BarButtonItem> vltTumblerSigninController::rightBarButtonItem() {
    // The item is made once and kept, so every caller, showProgressIndicator included, acts on the
    // same item. It holds the controller only weakly.
    if (!m_doneButton)
        m_doneButton = kit::BarButtonItem::withSystemItem(kit::BarButtonItem::SystemItem::done,
                                                          weak_from_this(), "done:");
    return m_doneButton;
}

std::shared_ptr<kit::BarButtonItem> vltTumblerSigninController::leftBarButtonItem() {
    if (!m_cancelButton)
        m_cancelButton = kit::BarButtonItem::withSystemItem(kit::BarButtonItem::SystemItem::cancel,
                                                            weak_from_this(), "cancel:");
    return m_cancelButton;
}

std::shared_ptr<kit::Button> vltTumblerSigninController::doneButton() {
    return std::static_pointer_cast<kit::Button>(rightBarButtonItem()->view());
}

void vltTumblerSigninController::openSignIn() {
    vlNavigation* navigation = vlNavigation::navigation().get();
    auto self = std::static_pointer_cast<vlViewController>(shared_from_this());
    // Returning early when the form is already on top keeps a second call from pushing it twice.
    if (!navigation || navigation->visibleViewController() == self)
        return;
    setNavigationController(navigation);
    navigation->pushViewController(self, true);
}

void vltTumblerSigninController::closeSignIn() {
    vlNavigation* navigation = navigationController();
    // The pop happens only when this form is on top, so a screen pushed over it is not popped
    // instead.
    if (navigation && navigation->visibleViewController() == shared_from_this())
        navigation->navigationBar()->popItem(true);
}

void vltTumblerSigninController::cancel() {
    if (vlNavigation* navigation = navigationController())
        navigation->navigationBar()->popItem(true);
}

void vltTumblerSigninController::done(const std::shared_ptr<kit::Object>& sender) {
    // Names the sender only: the fields' texts are credentials.
    kit::log("[" + className() + " done: " + (sender ? sender->className() : "(null)") + "]");
    showProgressIndicator();
    // The spinner goes up before the request, and the fields give up the keyboard as part of that.
    vltTumblr::tumblr()->signIn(emailField()->text(), passField()->text());
}

void vltTumblerSigninController::showProgressIndicator() {
    kit::log("[" + className() + " showProgressIndicator]");
    // A repeated call stops here. Otherwise the widened insets would be saved as the originals and
    // never undone.
    if (isProgressIndicatorShown())
        return;
    kit::log("    continuing...");
    auto button = doneButton();
    rightBarButtonItem()->setEnabled(false);
    m_doneInsets = button->contentEdgeInsets();
    kit::EdgeInsets roomy = m_doneInsets;
    // Example: a left inset of 8 becomes 28, giving the spinner 20 points at the button's left.
    roomy.left += indicatorRoom;
    button->setContentEdgeInsets(roomy);
    if (kit::View* bar = button->superview())
        bar->setNeedsLayout();
    // The margin centres the spinner vertically in the bar button, and the same margin sets it in
    // from the left.
    double margin = (kit::BarButtonItem::buttonHeight - kit::ActivityIndicator::diameter) / 2;
    m_progressView->setFrame(
        {margin, margin, kit::ActivityIndicator::diameter, kit::ActivityIndicator::diameter});
    button->addSubview(m_progressView);
    m_progressView->startAnimating();
    resignFields();
}

void vltTumblerSigninController::hideProgressIndicator() {
    kit::log("[" + className() + " hideProgressIndicator]");
    // Without a shown spinner there is nothing to undo, and the saved insets stay untouched.
    if (!isProgressIndicatorShown())
        return;
    auto button = doneButton();
    m_progressView->stopAnimating();
    m_progressView->removeFromSuperview();
    rightBarButtonItem()->setEnabled(true);
    button->setContentEdgeInsets(m_doneInsets);
    if (kit::View* bar = button->superview())
        bar->setNeedsLayout();
}

void vltTumblerSigninController::viewDidAppear(bool) {
    // Focus goes to the e-mail field each time the form appears.
    emailField()->becomeFirstResponder();
}

void vltTumblerSigninController::viewWillDisappear(bool) {
    resignFields();
}

void vltTumblerSigninController::resignFields() {
    emailField()->resignFirstResponder();
    passField()->resignFirstResponder();
}

bool vltTumblerSigninController::textFieldShouldReturn(kit::TextField& field) {
    // Return in the e-mail field moves focus to the password field and answers false. In any other
    // field it submits through done with no sender and answers true.
    if (&field == m_emailField.get()) {
        m_passField->becomeFirstResponder();
        return false;
    }
    done(nullptr);
    return true;
}
