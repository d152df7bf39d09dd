#include "ui/vlSettingsController.h"

void vlSettingsController::viewDidLoad() {
    setTitle("Settings");
    table()->setSectionHeaderHeight(27);
    table()->setSectionFooterHeight(27);
    vlBasicTableController::viewDidLoad();
}
