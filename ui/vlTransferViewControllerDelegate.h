#pragma once

class vlTransferViewController;

/// Told after every change of the transfer panel, so that a screen can keep its content clear of it.
class vlTransferViewControllerDelegate {
public:
    virtual ~vlTransferViewControllerDelegate() = default;

    virtual void transferViewUpdated(vlTransferViewController& controller) = 0;
};
