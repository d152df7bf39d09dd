#pragma once

#include "kit/interface/TextFieldDelegate.h"
#include "library/vltAlbum.h"
#include "ui/vlViewController.h"
#include "ui/vltTextField.h"

#include <memory>

class vlHomeController;

/// The screen that names a new album, or renames one, through a single text field.
class vltNewAlbumViewController : public vlViewController, public kit::TextFieldDelegate {
public:
    /// The one instance, shown by the application's navigation.
    static std::shared_ptr<vltNewAlbumViewController> controller();

    /// Opens the screen to create a new album.
    void activate() { activateWithAlbum(nullptr); }
    /// Opens the screen to rename album (none: create a new album).
    void activateWithAlbum(const vltAlbumPtr& album);
    /// Gives up the keyboard, renames or creates, and goes back.
    void save();
    void editAlbum();
    void createNewAlbum();

    std::shared_ptr<vlHomeController> home() const { return m_home.lock(); }
    void setHome(const std::weak_ptr<vlHomeController>& home) { m_home = home; }
    const std::shared_ptr<vltTextField>& textField() const { return m_textField; }
    const vltAlbumPtr& album() const { return m_album; }

    std::shared_ptr<kit::BarButtonItem> rightBarButtonItem() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    bool textFieldShouldReturn(kit::TextField& field) override;
    bool textFieldShouldChangeCharacters(kit::TextField& field, kit::TextRange range,
                                         const std::string& replacement) override;

    const kit::SelectorTable& selectors() const override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    /// The title while the field is empty.
    std::string emptyTitle() const;

    std::shared_ptr<vltTextField> m_textField;
    std::weak_ptr<vlHomeController> m_home;
    std::shared_ptr<kit::BarButtonItem> m_saveButton;
    vltAlbumPtr m_album;
};
