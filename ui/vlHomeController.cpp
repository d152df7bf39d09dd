/*
 * Runs the home table of albums, photo-source rows and a settings row, rebuilt on each appearance
 * and on each album-list notification once the view is loaded. Row selectors reach their actions
 * through selectors(), which push the album or settings screen, start the new-album flow or
 * present the image picker. presentPicker adds the picker's view to the window in portrait;
 * picking or cancelling ends in cleanupPicker, which removes it, releases it after the current
 * call and restores landscape. The last controller made by create() is recorded weakly for
 * controller().
 */
#include "ui/vlHomeController.h"

#include "core/_vltPrefs.h"
#include "kit/compositing/Layer.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"
#include "kit/interface/Window.h"
#include "library/vltAlbumController.h"
#include "library/vltItem.h"
#include "library/vltTrash.h"
#include "ui/vlAlbumViewController.h"
#include "ui/vlInterfaceImages.h"
#include "ui/vlNavigation.h"
#include "ui/vlSettingsController.h"
#include "ui/vltAlbumRows.h"
#include "ui/vltNewAlbumViewController.h"

namespace {

constexpr double pickerTransitionDuration = 0.2;
// Both picker slides, in and out, go under this key.
constexpr const char* pickerTransitionKey = "pickerTransition";

// Weak, so controller() never keeps the screen alive and answers none once it is released.
std::weak_ptr<vlHomeController>& recordedController() {
    static std::weak_ptr<vlHomeController> controller;
    return controller;
}

// A row whose tap sends the selector string, shown with its name and icon.
vltTableItemPtr sourceRow(const std::string& name, const std::string& icon, const std::string& selector) {
    auto row = vltTableItem::item();
    row->setName(name);
    row->setIcon(vlImageNamed(icon));
    row->setSelector(selector);
    return row;
}

} // namespace

std::shared_ptr<vlHomeController> vlHomeController::create() {
    auto controller = std::make_shared<vlHomeController>();
    recordedController() = controller;
    // The callback holds the controller weakly, since the controller owns the observer and a
    // strong capture would keep it alive.
    controller->m_albumListObserver =
        kit::ScopedObserver(vltAlbumController::albumListChangedNotification,
                            [weak = std::weak_ptr(controller)](const kit::Notification&) {
                                // Before the view loads there is no table to rebuild;
                                // viewWillAppear builds it later.
                                if (auto home = weak.lock(); home && home->isViewLoaded())
                                    home->reloadTable();
                            });
    return controller;
}

std::shared_ptr<vlHomeController> vlHomeController::controller() {
    return recordedController().lock();
}

const kit::SelectorTable& vlHomeController::selectors() const {
    // Built once for every instance; the base table's selectors are chained in so they still
    // resolve.
    static const auto table = kit::SelectorTable::of<vlHomeController>(
        vlBasicTableController::selectors(),
        {{"openAlbum:", &vlHomeController::openAlbum},
         {"newAlbum:", &vlHomeController::newAlbum},
         {"openSettings:", &vlHomeController::openSettings},
         {"takePhoto:", &vlHomeController::takePhoto},
         {"getPhotoFromRoll:", &vlHomeController::getPhotoFromRoll},
         {"getPhotoFromGallery:", &vlHomeController::getPhotoFromGallery},
         {"loadBeachAlbum:", &vlHomeController::loadBeachAlbum},
         {"deleteAllData:", &vlHomeController::deleteAllData},
         {"showLoading", &vlHomeController::showLoading},
         {"hideLoading", &vlHomeController::hideLoading}});
    return table;
}

void vlHomeController::viewDidLoad() {
    setTitle("Velarin touch");
    // Set before the base class's viewDidLoad runs.
    table()->setSectionHeaderHeight(0);
    table()->setSectionFooterHeight(30);
    vlBasicTableController::viewDidLoad();
}

void vlHomeController::setupDataSource() {
    // Sections are added in this order: albums, sources, settings; reloadTable calls this again on
    // each rebuild.
    dataSource().addSection(vltAlbumRows::tableSection());
    dataSource().addSection(sourcesSection());
    dataSource().addSection(settingsSection());
    dataSource().reloadTable();
}

void vlHomeController::reloadTable() {
    setupDataSource();
}

vltTableSectionPtr vlHomeController::sourcesSection() {
    // The section and its three rows are made once and refilled on every rebuild.
    if (!m_sourcesSection) {
        m_sourcesSection = vltTableSection::section();
        m_takePhotoRow = sourceRow("Take Photo", "camera.png", "takePhoto:");
        m_galleryRow = sourceRow("Import from Gallery", "gallery.png", "getPhotoFromGallery:");
        m_rollRow = sourceRow("Import from Roll", "roll.png", "getPhotoFromRoll:");
    }
    // Sources come and go with their folders, so the rows follow them on every rebuild.
    m_sourcesSection->removeAllItems();
    // Take Photo is always listed; without a camera, tapping it alerts through presentPicker.
    m_sourcesSection->addItem(m_takePhotoRow);
    if (kit::ImagePickerController::isSourceTypeAvailable(kit::ImagePickerSourceType::photoLibrary))
        m_sourcesSection->addItem(m_galleryRow);
    if (kit::ImagePickerController::isSourceTypeAvailable(kit::ImagePickerSourceType::savedPhotosAlbum))
        m_sourcesSection->addItem(m_rollRow);
    return m_sourcesSection;
}

vltTableSectionPtr vlHomeController::settingsSection() {
    // Made once; each rebuild returns the same section.
    if (!m_settingsSection) {
        m_settingsSection = vltTableSection::section();
        auto row = sourceRow("Settings...", "settings.png", "openSettings:");
        row->setAccessoryType(vltTableItem::disclosureAccessory);
        m_settingsSection->addItem(row);
    }
    return m_settingsSection;
}

// Also run after any action-sheet dismissal, so an alert ends with the selection cleared, the
// table rebuilt and the loading mark hidden.
void vlHomeController::viewWillAppear(bool) {
    deselectSelectedRow();
    reloadTable();
    hideLoading();
}

// Row actions

const std::shared_ptr<vlAlbumViewController>& vlHomeController::albumController() {
    // One album screen serves every album; openAlbum and openInEditScreen set its album before
    // pushing it.
    if (!m_albumController)
        m_albumController = std::make_shared<vlAlbumViewController>();
    return m_albumController;
}

void vlHomeController::openAlbum(const std::shared_ptr<kit::Object>& row) {
    vlNavigation* navigation = navigationController();
    // A second tap while the album screen slides in finds it on top already.
    if (!navigation || navigation->visibleViewController().get() != this)
        return;
    // A row that is not a table item, or has no album, opens nothing.
    auto tableItem = std::dynamic_pointer_cast<vltTableItem>(row);
    auto album = tableItem ? tableItem->album() : nullptr;
    if (!album)
        return;
    albumController()->setAlbum(album);
    navigation->pushViewController(albumController(), true);
}

void vlHomeController::newAlbum() {
    // Made once; its home is set again before each activation.
    if (!m_newAlbumController)
        m_newAlbumController = vltNewAlbumViewController::controller();
    m_newAlbumController->setHome(std::static_pointer_cast<vlHomeController>(shared_from_this()));
    m_newAlbumController->activate();
}

void vlHomeController::openSettings() {
    // Made once and kept, which is what settingsController() answers.
    if (!m_settingsController)
        m_settingsController = std::make_shared<vlSettingsController>();
    if (auto* navigation = navigationController())
        navigation->pushViewController(m_settingsController, true);
}

void vlHomeController::takePhoto() {
    // Each source passes the alert text shown when it is unavailable.
    presentPicker(kit::ImagePickerSourceType::camera, "Camera not available.");
}

void vlHomeController::getPhotoFromRoll() {
    presentPicker(kit::ImagePickerSourceType::savedPhotosAlbum, "Photos not available.");
}

void vlHomeController::getPhotoFromGallery() {
    presentPicker(kit::ImagePickerSourceType::photoLibrary, "Photos not available.");
}

void vlHomeController::loadBeachAlbum() {
    // Adds the demo album, then rebuilds the table so it shows.
    vltAlbumController::controller().addAlbum(vltAlbum::beachAlbum());
    reloadTable();
}

void vlHomeController::deleteAllData() {
    auto trash = vltTrash::trash();
    // Copied first, since removing items changes the trash's own list during the loop.
    std::vector<vltItemPtr> trashed = trash->items();
    for (const vltItemPtr& item : trashed)
        trash->removeItem(item);
    for (const char* folder : {"vltAlbum", "vltItem", "vltTrash"}) {
        // A folder that cannot be removed is logged and the others are still removed.
        if (auto removed = kit::removeTree(kit::documentsDirectory() + "/" + folder); !removed)
            kit::log("ERROR: could not remove " + std::string(folder) + ": " + removed.error().message);
    }
    // Zeroing both counters makes new album and item IDs start over.
    _vltPrefs::prefs().setAlbumID(0);
    _vltPrefs::prefs().setItemID(0);
    vltAlbumController::controller().resetAllAlbums();
    reloadTable();
}

// The photo picker

void vlHomeController::presentPicker(kit::ImagePickerSourceType source, const std::string& message) {
    // An unavailable source only alerts; no picker is made.
    if (!kit::ImagePickerController::isSourceTypeAvailable(source)) {
        alert(message);
        return;
    }
    kit::Window* window = view()->window();
    // Without a window the home view is not on screen, so no picker is shown.
    if (!window)
        return;
    m_picker = std::make_shared<kit::ImagePickerController>(source, this);
    // A fixed 320 x 480 frame, matching the portrait orientation set next.
    m_picker->view()->setFrame({0, 0, 320, 480});
    window->addSubview(m_picker->view());
    window->setOrientation(kit::Window::Orientation::portrait);
    // The status bar stays shown only for the camera.
    window->setStatusBarHidden(source != kit::ImagePickerSourceType::camera);
    animatePickerTransition(kit::Transition::Side::top);
}

void vlHomeController::cleanupPicker() {
    deselectSelectedRow();
    kit::Window* window = view()->window();
    // Moving m_picker empties it at once, so picker() and pickFile see none, while the picker
    // itself lives on until the posted task runs and drops it.
    if (m_picker) {
        m_picker->view()->removeFromSuperview();
        // The picker is usually the caller: it goes once its call has returned.
        kit::RunLoop::main().post([picker = std::move(m_picker)] {});
    }
    // Slides out from the bottom, then restores landscape and the status bar.
    if (window) {
        animatePickerTransition(kit::Transition::Side::bottom);
        window->setOrientation(kit::Window::Orientation::landscape);
        window->setStatusBarHidden(false);
    }
}

void vlHomeController::animatePickerTransition(kit::Transition::Side side) {
    kit::Window* window = view()->window();
    // Without a window there is no layer to animate, so the orientation changes without a
    // transition.
    if (!window)
        return;
    kit::Transition transition(side);
    transition.setDuration(pickerTransitionDuration);
    transition.setTimingFunction(kit::TimingFunction::easeInEaseOut());
    window->layer()->addAnimation(transition, pickerTransitionKey);
}

void vlHomeController::didFinishPickingFile(kit::ImagePickerController&, const std::string& path) {
    auto item = vltItem::itemWithImageFile(path);
    // A failed import is logged, the picker is closed and an alert is shown, in that order.
    if (!item) {
        kit::log("ERROR: could not import " + path + ": " + item.error().message);
        cleanupPicker();
        alert("The photo could not be imported.");
        return;
    }
    // On success the photo joins the primary album and opens in the edit screen before the picker
    // is removed.
    vltAlbumController::controller().primaryAlbum()->addItem(item.value());
    openInEditScreen(item.value());
    reloadTable();
    cleanupPicker();
}

void vlHomeController::openInEditScreen(const vltItemPtr& item) {
    vlNavigation* navigation = navigationController();
    // No navigation, no item, or an item with no album opens nothing.
    if (!navigation || !item || !item->album())
        return;
    albumController()->setAlbum(item->album());
    // Both steps are unanimated, so the edit screen appears at once over the album browser.
    navigation->pushViewController(albumController(), false);
    albumController()->openItem(item, false);
}

kit::Result<void> vlHomeController::pickFile(const std::string& path) {
    // With no picker up, an error result is returned and nothing is picked.
    if (!m_picker)
        return kit::makeError("picker", "no photo picker is shown");
    return m_picker->pick(path);
}

vltItemPtr vlHomeController::importFiles(const std::vector<std::string>& paths) {
    vltAlbumPtr album = vltAlbumController::controller().primaryAlbum();
    vltItemPtr first;
    for (const std::string& path : paths) {
        // A file that fails is logged and skipped; for paths a (failing), b, c the answer is b,
        // and none if all fail.
        if (auto item = vltItem::itemWithImageFile(path)) {
            album->addItem(item.value());
            if (!first)
                first = item.value();
        } else {
            kit::log("ERROR: could not import " + path + ": " + item.error().message);
        }
    }
    // Rebuilt once after the loop, even when nothing was imported.
    reloadTable();
    return first;
}

void vlHomeController::didCancel(kit::ImagePickerController&) {
    cleanupPicker();
}

void vlHomeController::alert(const std::string& message) {
    // The controller is the sheet's delegate, so either dismissal path reaches viewWillAppear.
    auto sheet = std::make_shared<kit::ActionSheet>(message, this, "Cancel", "", std::vector<std::string>{});
    sheet->showInView(*view());
}

void vlHomeController::clickedButtonAtIndex(kit::ActionSheet&, int) {
    viewWillAppear(false);
}

void vlHomeController::actionSheetCancel(kit::ActionSheet&) {
    viewWillAppear(false);
}

// The loading item

std::shared_ptr<kit::BarButtonItem> vlHomeController::rightBarButtonItem() {
    // Built once; later calls return the same item and views.
    if (m_loadingItem)
        return m_loadingItem;
    auto holder = std::make_shared<kit::View>(kit::Rect{0, 0, 100, 44});
    m_loadingLabel = std::make_shared<kit::Label>();
    m_loadingLabel->setText("Loading...");
    m_loadingLabel->setTextColor({1, 1, 1, 0.9});
    m_loadingLabel->setBackgroundColor({0, 0, 0, 0});
    m_loadingLabel->setFont(kit::Font::boldSystem(14));
    m_loadingLabel->setHidden(true);
    m_loadingLabel->sizeToFit();
    kit::Size labelSize = m_loadingLabel->frame().size;
    // Right-aligned with a 6-point margin and centred vertically: a 70 x 17 label lands at x 24, y
    // 13.5.
    m_loadingLabel->setFrame(
        {100 - 6 - labelSize.width, (44 - labelSize.height) / 2, labelSize.width, labelSize.height});
    m_loadingActivity = std::make_shared<kit::ActivityIndicator>(kit::ActivityIndicator::Style::white);
    m_loadingActivity->setHidesWhenStopped(true);
    m_loadingActivity->setAlpha(0.9);
    m_loadingActivity->sizeToFit();
    kit::Rect spinner = m_loadingActivity->frame();
    // The spinner sits at the left edge, centred at 22, half the 44-point height.
    m_loadingActivity->setCenter({spinner.size.width / 2, 22});
    holder->addSubview(m_loadingLabel);
    holder->addSubview(m_loadingActivity);
    m_loadingItem = kit::BarButtonItem::withCustomView(holder);
    return m_loadingItem;
}

void vlHomeController::showLoading() {
    // Builds the item first, so showing or hiding works even before the bar has asked for it.
    rightBarButtonItem();
    m_loadingActivity->startAnimating();
    m_loadingLabel->setHidden(false);
}

void vlHomeController::hideLoading() {
    rightBarButtonItem();
    m_loadingActivity->stopAnimating();
    m_loadingLabel->setHidden(true);
}
