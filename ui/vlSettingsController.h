#pragma once

#include "ui/vlBasicTableController.h"

#include <memory>
#include <vector>

class vltSendTarget;

/// The settings screen: one section per web service that photos can be sent to.
class vlSettingsController : public vlBasicTableController {
public:
    /// Facebook, Flickr and Tumblr, in that order.
    const std::vector<std::shared_ptr<vltSendTarget>>& sendTargets() const { return m_sendTargets; }

    /// Adds each service's section as its sign-in state stands now.
    void setupDataSource() override;
    /// Refills the services' sections when the screen has been shown, so that a sign-in or sign-out
    /// shows at once.
    void reloadSendTargetSections();

protected:
    void viewDidLoad() override;

private:
    std::vector<std::shared_ptr<vltSendTarget>> m_sendTargets;
};
