/*
 * Fills the settings table with one section per send target. viewDidLoad fixes the target list
 * before the base class loads. setupDataSource adds one section per target in list order and then
 * lets the base class finish. reloadSendTargetSections rebuilds the sections only once the view
 * has loaded.
 */
#include "ui/vlSettingsController.h"

#include "sharing/vltFacebook.h"
#include "sharing/vltFlickr.h"
#include "sharing/vltTumblr.h"
#include "ui/vltSendTargetSection.h"

void vlSettingsController::viewDidLoad() {
    setTitle("Settings");
    table()->setSectionHeaderHeight(27);
    table()->setSectionFooterHeight(27);
    m_sendTargets = {vltFacebook::facebook(), vltFlickr::flickr(), vltTumblr::tumblr()};
    vlBasicTableController::viewDidLoad();
}

void vlSettingsController::setupDataSource() {
    for (const auto& target : m_sendTargets)
        dataSource().addSection(vltSendTargetSection::sectionForTarget(target)->tableSection());
    vlBasicTableController::setupDataSource();
}

void vlSettingsController::reloadSendTargetSections() {
    if (isViewLoaded())
        setupDataSource();
}
