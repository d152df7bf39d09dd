#pragma once

#include "net/vltItemUpload.h"

/// A photo posted to Flickr's upload service with the signed-in user's token.
class vlFlickrUpload final : public vltItemUpload {
public:
    /// Flickr's code in the reply; 0 when it has none.
    int errorCode() const override;
    /// The token was refused (98: invalid, 99: insufficient permission).
    bool authorizationError() const override;

protected:
    /// Posts "title", "api_key", "api_sig", "auth_token", "description" and the photo as "photo".
    kit::Result<std::shared_ptr<cURLTransfer>> makeTransfer() override;
};
