#pragma once

#include "kit/foundation/Result.h"

#include <cstddef>

class cURLTransfer;

/// Hears how a cURLTransfer goes. Progress arrives on the transfer's own thread; the outcome, exactly one
/// of downloadDidFinish and downloadDidFailWithError, arrives on the main thread once the transfer is over.
class cURLTransferDelegate {
public:
    virtual ~cURLTransferDelegate() = default;

    /// Transfer thread: the byte counters were updated.
    virtual void downloadProgressed(cURLTransfer& transfer) {}
    /// Main thread: the server answered; an HTTP error status is an answer too.
    virtual void downloadDidFinish(cURLTransfer& transfer) = 0;
    /// Main thread: libcurl gave up (no connection, time-out, TLS failure, malformed address...).
    virtual void downloadDidFailWithError(cURLTransfer& transfer, const kit::Error& error) = 0;
    /// Transfer thread: sent with each progress report, always with length 0.
    virtual void downloadDidReceiveDataOfLength(cURLTransfer& transfer, std::size_t length) = 0;
};
