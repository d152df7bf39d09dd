#pragma once

#include "net/vlDownloadDelegate.h"

#include <memory>

class vltEditableItem;

/// The send target a photo upload reports to. When the service refuses the upload's login, the upload
/// asks its target to forget the login and sign in again, keeping the photo to send afterwards.
class vltItemUploadDelegate : public vlDownloadDelegate {
public:
    virtual void setItemToSendWhenLoggedIn(std::shared_ptr<vltEditableItem> item) = 0;
    /// Forgets the stored login without telling the service.
    virtual void localLogout() = 0;
    virtual void login() = 0;
};
