#pragma once

#include "ui/vlBasicTableController.h"

/// The settings screen: one section per web service that photos can be sent to.
class vlSettingsController : public vlBasicTableController {
protected:
    void viewDidLoad() override;
};
