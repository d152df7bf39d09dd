#pragma once

#include "net/vltItemUpload.h"

/// A photo posted to Facebook's REST server ("Photos.upload") in the stored session.
class vltFacebookUpload final : public vltItemUpload {
public:
    /// Facebook's code in the reply; 0 when it has none.
    int errorCode() const override;
    /// The session is no longer valid (102).
    bool authorizationError() const override { return errorCode() == 102; }
    /// Why Facebook does not have the photo; nothing when it took it.
    std::optional<std::string> failure() const;

protected:
    /// Posts "sig", then the signed parameters in name order, then the photo as "___".
    kit::Result<std::shared_ptr<cURLTransfer>> makeTransfer() override;
};
