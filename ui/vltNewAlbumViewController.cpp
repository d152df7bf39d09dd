/*
 * Runs the single screen that creates or renames an album. It builds a label and a text field,
 * keeps the navigation title following the typed text, and on save renames the given album or
 * creates one, then goes back. activateWithAlbum is the way in: it loads the view so the field
 * exists, fills the field, pushes the screen and raises the keyboard. viewDidAppear raises the
 * keyboard again if the push was delayed. The save button, through the selector table, and the
 * field's return key, through the delegate, both lead to save.
 */
#include "ui/vltNewAlbumViewController.h"

#include "kit/foundation/NotificationCenter.h"
#include "library/vltAlbumController.h"
#include "ui/vlGradientView.h"
#include "ui/vlLabel.h"
#include "ui/vlNavigation.h"

namespace {

constexpr const char* untitledAlbumName = "untitled album";
constexpr const char* newAlbumTitle = "New Album";

} // namespace

std::shared_ptr<vltNewAlbumViewController> vltNewAlbumViewController::controller() {
    // The instance is made once, on first request, and tied to the application's navigation then.
    static const auto instance = [] {
        auto made = std::make_shared<vltNewAlbumViewController>();
        made->setNavigationController(vlNavigation::navigation().get());
        return made;
    }();
    return instance;
}

const kit::SelectorTable& vltNewAlbumViewController::selectors() const {
    // "save:" is added to the inherited table so the save button's action string resolves to save.
    static const auto table = kit::SelectorTable::of<vltNewAlbumViewController>(
        vlViewController::selectors(), {{"save:", &vltNewAlbumViewController::save}});
    return table;
}

void vltNewAlbumViewController::loadView() {
    auto root = std::make_shared<vlGradientView>(kit::Rect{0, 0, 480, 320});
    auto label = vlLabel::header("Album Name");
    label->setFrame({240, 84, 200, 20});
    root->addSubview(label);
    m_textField = vltTextField::textField();
    m_textField->setFrame({260, 108, 200, 30});
    m_textField->setFont(kit::Font::boldSystem(16));
    m_textField->setTextColor({1, 1, 1, 1});
    m_textField->setReturnKeyType("done");
    m_textField->setDelegate(this);
    root->addSubview(m_textField);
    setView(root);
}

void vltNewAlbumViewController::viewDidLoad() {
    setTitle(newAlbumTitle);
}

std::string vltNewAlbumViewController::emptyTitle() const {
    // While renaming, an empty field shows the album's current name; while creating, it shows "New
    // Album".
    return m_album ? m_album->name() : newAlbumTitle;
}

void vltNewAlbumViewController::activateWithAlbum(const vltAlbumPtr& album) {
    m_album = album;
    // This is called for its side effect of loading the view, which creates m_textField before the
    // lines below use it.
    view();
    m_textField->setText(album ? album->name() : "");
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::static_pointer_cast<vlViewController>(shared_from_this()), true);
    // The title is set after the push, from the album chosen above.
    setTitle(emptyTitle());
    m_textField->becomeFirstResponder();
}

void vltNewAlbumViewController::viewDidAppear(bool) {
    // A push that waited for a slide to end shows the screen later; the keyboard follows it.
    if (!m_textField->isFirstResponder())
        m_textField->becomeFirstResponder();
}

void vltNewAlbumViewController::viewWillDisappear(bool) {
    m_textField->resignFirstResponder();
}

void vltNewAlbumViewController::save() {
    // The keyboard goes away before the album changes or the screen is left.
    m_textField->resignFirstResponder();
    if (m_album)
        editAlbum();
    else
        createNewAlbum();
    if (auto* navigation = navigationController())
        navigation->navigationBar()->popItem(true);
}

void vltNewAlbumViewController::editAlbum() {
    const std::string& name = m_textField->text();
    // An empty name leaves the album as it was and posts nothing, though save still goes back.
    if (name.empty())
        return;
    m_album->setName(name);
    kit::NotificationCenter::defaultCenter().post(
        kit::Notification{"albumChanged", shared_from_this(), {{"album", m_album}}});
}

void vltNewAlbumViewController::createNewAlbum() {
    // An empty field still creates an album, named "untitled album".
    std::string name = m_textField->text().empty() ? untitledAlbumName : m_textField->text();
    vltAlbumPtr album = vltAlbum::album();
    album->setName(name);
    vltAlbumController::controller().addAlbum(album);
}

std::shared_ptr<kit::BarButtonItem> vltNewAlbumViewController::rightBarButtonItem() {
    // The button is made once and holds its target weakly.
    if (!m_saveButton)
        m_saveButton = kit::BarButtonItem::withSystemItem(kit::BarButtonItem::SystemItem::save,
                                                          weak_from_this(), "save:");
    return m_saveButton;
}

bool vltNewAlbumViewController::textFieldShouldReturn(kit::TextField&) {
    save();
    return true;
}

bool vltNewAlbumViewController::textFieldShouldChangeCharacters(kit::TextField& field, kit::TextRange range,
                                                                const std::string& replacement) {
    std::string text = field.text();
    // This predicts the text after the edit: "Trip" with range {4, 0} and "s" gives "Trips". A
    // range past the end leaves the text as it was.
    if (range.location <= text.size())
        text.replace(range.location, range.length, replacement);
    // Deleting the last character gives an empty text, so the title falls back to emptyTitle.
    setTitle(text.empty() ? emptyTitle() : text);
    // Every edit is allowed; this method only keeps the title in step.
    return true;
}
