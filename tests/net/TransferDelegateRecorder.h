#pragma once

#include "kit/foundation/RunLoop.h"
#include "net/cURLTransfer.h"

#include <atomic>
#include <optional>
#include <thread>

namespace testing_support {

/// Records what a transfer tells its delegate, and on which threads.
class TransferDelegateRecorder : public cURLTransferDelegate {
public:
    void downloadDidFinish(cURLTransfer& transfer) override {
        ++finishCount;
        outcomeThread = std::this_thread::get_id();
    }
    void downloadDidFailWithError(cURLTransfer& transfer, const kit::Error& error) override {
        ++failureCount;
        failure = error;
        outcomeThread = std::this_thread::get_id();
    }
    void downloadDidReceiveDataOfLength(cURLTransfer& transfer, std::size_t length) override {
        ++receiveReports;
        if (length != 0)
            nonzeroLengthReported = true;
        noteProgressThread();
    }
    void downloadProgressed(cURLTransfer& transfer) override {
        ++progressReports;
        noteProgressThread();
    }

    bool heardOutcome() const { return finishCount + failureCount > 0; }

    /// Runs the main loop until the outcome arrives; false when it never does.
    bool waitForOutcome() {
        return kit::RunLoop::main().runUntil([this] { return heardOutcome(); }, 120);
    }

    const std::thread::id mainThread = std::this_thread::get_id();
    // Main thread only.
    int finishCount = 0;
    int failureCount = 0;
    std::optional<kit::Error> failure;
    std::optional<std::thread::id> outcomeThread;
    // Written on the transfer thread.
    std::atomic<int> progressReports = 0;
    std::atomic<int> receiveReports = 0;
    std::atomic<bool> nonzeroLengthReported = false;
    std::atomic<bool> progressOnMainThread = false;

private:
    void noteProgressThread() {
        if (std::this_thread::get_id() == mainThread)
            progressOnMainThread = true;
    }
};

} // namespace testing_support
