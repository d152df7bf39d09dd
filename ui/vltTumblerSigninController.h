#pragma once

#include "kit/interface/ActivityIndicator.h"
#include "kit/interface/TextFieldDelegate.h"
#include "ui/vlViewController.h"
#include "ui/vltTextField.h"

#include <memory>

/// The form in which the user types the e-mail address and password of a Tumblr account. Done stores
/// both as typed and has the Tumblr target check them, with a spinner in the Done button until the
/// answer comes; a refusal leaves the form up for another try.
class vltTumblerSigninController final : public vlViewController, public kit::TextFieldDelegate {
public:
    /// How far the Done button grows to the left to hold the spinner.
    static constexpr double indicatorRoom = 20;

    /// The one instance, shown by the application's navigation.
    static std::shared_ptr<vltTumblerSigninController> controller();

    /// Pushes the form, unless it is the screen shown already.
    void openSignIn();
    /// Pops the form when it is the screen shown.
    void closeSignIn();

    /// Stores the credentials as typed and has them checked. sender is only named in the log.
    void done(const std::shared_ptr<kit::Object>& sender);
    /// Goes back; the target stays signed out and keeps any photo that waits for the sign-in.
    void cancel();

    /// Spins in the Done button, which cannot be tapped meanwhile; the fields give up the keyboard.
    void showProgressIndicator();
    void hideProgressIndicator();
    bool isProgressIndicatorShown() const { return m_progressView->superview() != nullptr; }

    const std::shared_ptr<vltTextField>& emailField();
    const std::shared_ptr<vltTextField>& passField();
    const std::shared_ptr<kit::ActivityIndicator>& progressView() const { return m_progressView; }

    std::shared_ptr<kit::BarButtonItem> rightBarButtonItem() override;
    std::shared_ptr<kit::BarButtonItem> leftBarButtonItem() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    /// Return in the e-mail field moves on to the password; in the password field it is Done.
    bool textFieldShouldReturn(kit::TextField& field) override;

    const kit::SelectorTable& selectors() const override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    /// The Done item's button.
    std::shared_ptr<kit::Button> doneButton();
    void resignFields();

    std::shared_ptr<vltTextField> m_emailField;
    std::shared_ptr<vltTextField> m_passField;
    std::shared_ptr<kit::ActivityIndicator> m_progressView =
        std::make_shared<kit::ActivityIndicator>(kit::ActivityIndicator::Style::white);
    std::shared_ptr<kit::BarButtonItem> m_doneButton;
    std::shared_ptr<kit::BarButtonItem> m_cancelButton;
    /// The Done button's insets before it made room for the spinner.
    kit::EdgeInsets m_doneInsets;
};
