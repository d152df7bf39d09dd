/*
 * A send target that is always signed in and is held as one shared instance; each photo goes
 * through the upload queue at 1000 x 1000, with a vlFakeUpload in place of a network upload.
 */
#include "sharing/vltiPhoneTarget.h"

#include "core/_vltPrefs.h"
#include "net/vlFakeUpload.h"

const std::shared_ptr<vltiPhoneTarget>& vltiPhoneTarget::iPhone() {
    static const auto instance = std::make_shared<vltiPhoneTarget>();
    return instance;
}

vltiPhoneTarget::vltiPhoneTarget() : vltSendTarget("iPhone", "iphonetarget.png") {}

std::string vltiPhoneTarget::tableCellImageName() const {
    // The cell image follows the device model stored in the preferences.
    return _vltPrefs::prefs().deviceModel() == "iPod touch" ? "ipodtarget.png" : "iphonetarget.png";
}

void vltiPhoneTarget::sendItem(const std::shared_ptr<vltEditableItem>& item) {
    queueUpload(std::make_shared<vlFakeUpload>(), item, kSaveSize);
}
