#pragma once

#include "kit/compositing/Transition.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/interface/ActionSheet.h"
#include "kit/interface/ActivityIndicator.h"
#include "kit/interface/ImagePickerController.h"
#include "kit/interface/Label.h"
#include "library/vltAlbum.h"
#include "ui/vlBasicTableController.h"
#include "ui/vltTableItem.h"

#include <memory>
#include <string>
#include <vector>

class vlAlbumViewController;
class vlSettingsController;
class vltNewAlbumViewController;

/// The first screen: the albums, the photo sources and the settings row.
class vlHomeController : public vlBasicTableController,
                         public kit::ImagePickerDelegate,
                         public kit::ActionSheetDelegate {
public:
    /// Makes the home screen and records it as the one controller() answers.
    static std::shared_ptr<vlHomeController> create();
    /// The home screen made last; none before.
    static std::shared_ptr<vlHomeController> controller();

    void setupDataSource() override;
    void reloadTable();
    /// The settings screen once it has been opened; none before.
    const std::shared_ptr<vlSettingsController>& settingsController() const { return m_settingsController; }

    // Row actions.
    void openAlbum(const std::shared_ptr<kit::Object>& row);
    void newAlbum();
    void openSettings();
    void takePhoto();
    void getPhotoFromRoll();
    void getPhotoFromGallery();
    /// Adds the demo beach album.
    void loadBeachAlbum();
    /// Empties the trash, removes the library folders, resets the ID counters and starts afresh.
    void deleteAllData();

    /// Shows the photo picker for the source in the portrait window, or alerts message when the source
    /// is not available.
    void presentPicker(kit::ImagePickerSourceType source, const std::string& message);
    void cleanupPicker();
    /// An action sheet titled message with a single "Cancel" button.
    void alert(const std::string& message);
    /// Picks the file in the picker shown now, as a tap on its photo would.
    kit::Result<void> pickFile(const std::string& path);
    /// Imports photo files (dropped on the window) into the primary album; a file that fails is logged.
    /// Answers the first photo imported, if any.
    vltItemPtr importFiles(const std::vector<std::string>& paths);
    /// Shows the photo in the edit screen over its album's browser, as a picked photo is shown.
    void openInEditScreen(const vltItemPtr& item);
    /// The album screen, made on first call and kept.
    const std::shared_ptr<vlAlbumViewController>& albumController();
    /// The picker shown now; none while no picker is up.
    const std::shared_ptr<kit::ImagePickerController>& picker() const { return m_picker; }

    std::shared_ptr<kit::BarButtonItem> rightBarButtonItem() override;
    void showLoading();
    void hideLoading();

    void viewWillAppear(bool animated) override;

    void didFinishPickingFile(kit::ImagePickerController& picker, const std::string& path) override;
    void didCancel(kit::ImagePickerController& picker) override;
    void clickedButtonAtIndex(kit::ActionSheet& sheet, int index) override;
    void actionSheetCancel(kit::ActionSheet& sheet) override;

    const kit::SelectorTable& selectors() const override;

protected:
    void viewDidLoad() override;

private:
    vltTableSectionPtr sourcesSection();
    vltTableSectionPtr settingsSection();
    void animatePickerTransition(kit::Transition::Side side);

    std::shared_ptr<vlAlbumViewController> m_albumController;
    std::shared_ptr<vlSettingsController> m_settingsController;
    std::shared_ptr<vltNewAlbumViewController> m_newAlbumController;
    std::shared_ptr<kit::ImagePickerController> m_picker;
    std::shared_ptr<kit::BarButtonItem> m_loadingItem;
    std::shared_ptr<kit::Label> m_loadingLabel;
    std::shared_ptr<kit::ActivityIndicator> m_loadingActivity;
    vltTableSectionPtr m_sourcesSection;
    vltTableItemPtr m_takePhotoRow;
    vltTableItemPtr m_galleryRow;
    vltTableItemPtr m_rollRow;
    vltTableSectionPtr m_settingsSection;
    kit::ScopedObserver m_albumListObserver;
};
