#pragma once

#include "sharing/vltSendTarget.h"

/// Saves photos into the saved-photos album, a folder in the pictures folder. Always signed in.
class vltiPhoneTarget final : public vltSendTarget {
public:
    static constexpr kit::Size kSaveSize{1000, 1000};

    static const std::shared_ptr<vltiPhoneTarget>& iPhone();

    vltiPhoneTarget();

    /// "ipodtarget.png" on an iPod touch, else "iphonetarget.png".
    std::string tableCellImageName() const override;
    bool loggedIn() const override { return true; }
    void sendItem(const std::shared_ptr<vltEditableItem>& item) override;
};
