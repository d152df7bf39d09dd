#pragma once

#include "kit/foundation/Files.h"
#include "kit/foundation/Result.h"
#include "net/cURLTransferDelegate.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

/// One HTTP GET through its own libcurl easy handle (cURLPost makes it a multipart post). transfer() runs
/// the blocking request on a detached thread, which keeps the transfer alive until it has posted the
/// outcome to the main run loop. A transfer runs once and cannot be cancelled. Configure it on the main
/// thread before transfer(); read its results there once the delegate has heard the outcome.
class cURLTransfer : public cURLTransferDelegate, public std::enable_shared_from_this<cURLTransfer> {
protected:
    /// Lets only this class and its subclasses construct, through their factories.
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    static constexpr long kDefaultConnectTimeout = 30;
    static constexpr long kDefaultLowSpeedLimit = 1;
    static constexpr long kDefaultLowSpeedTime = 60;
    static constexpr std::size_t kDefaultMaximumDataLength = std::size_t(64) << 20;

    /// A transfer with a fresh easy handle, or the reason libcurl could not make one.
    static kit::Result<std::shared_ptr<cURLTransfer>> create();

    cURLTransfer(Passkey, CURL* curl);
    ~cURLTransfer() override;
    cURLTransfer(const cURLTransfer&) = delete;
    cURLTransfer& operator=(const cURLTransfer&) = delete;

    void setURL(const std::string& URL);
    const std::string& URL() const { return m_URL; }

    /// The delegate is not retained; one that has gone away is simply not told.
    void setDelegate(std::weak_ptr<cURLTransferDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<cURLTransferDelegate> delegate() const { return m_delegate.lock(); }

    /// Gives up when connecting takes longer than this.
    void setConnectTimeout(long seconds);
    /// Gives up when fewer than bytesPerSecond flow for seconds in a row, so a stalled server cannot
    /// hold the transfer forever.
    void setLowSpeedLimit(long bytesPerSecond, long seconds);
    /// A longer response body fails the transfer instead of exhausting memory.
    void setMaximumDataLength(std::size_t bytes) { m_maximumDataLength = bytes; }

    /// Starts the request on a new thread and returns at once; later calls do nothing.
    void transfer();

    /// The response body; absent when the server sent none.
    const std::optional<kit::Bytes>& data() const { return m_downloadedData; }
    const std::optional<kit::Bytes>& downloadedData() const { return m_downloadedData; }
    /// The HTTP status of the response; 0 when none arrived.
    unsigned responseCode() const { return m_responseCode; }
    /// libcurl's result code of the request (CURLE_OK when the server answered).
    CURLcode curlCode() const { return m_curlCode; }

    // Progress, as last reported by libcurl; readable from any thread while the transfer runs. A plain
    // GET reports no progress, so its counters stay 0.
    std::uint32_t bytesDownloaded() const { return m_bytesDownloaded; }
    std::uint32_t bytesDownloadable() const { return m_bytesDownloadable; }
    std::uint32_t bytesUploaded() const { return m_bytesUploaded; }
    std::uint32_t bytesUploadable() const { return m_bytesUploadable; }
    void setBytesDownloaded(std::uint32_t bytes) { m_bytesDownloaded = bytes; }
    void setBytesDownloadable(std::uint32_t bytes) { m_bytesDownloadable = bytes; }
    void setBytesUploaded(std::uint32_t bytes) { m_bytesUploaded = bytes; }
    void setBytesUploadable(std::uint32_t bytes) { m_bytesUploadable = bytes; }

    /// Fetches address with a transfer that is its own delegate and logs libcurl's version and the body.
    static void test(const std::string& address);

    /// The address for a log line: the values of credentials (a password in it, query parameters named
    /// like passwords, tokens, keys, secrets or signatures) replaced by "<redacted>".
    static std::string redactedURL(const std::string& URL);

    // As its own delegate, the transfer logs what it fetched.
    void downloadDidFinish(cURLTransfer& transfer) override;
    void downloadDidFailWithError(cURLTransfer& transfer, const kit::Error& error) override {}
    void downloadDidReceiveDataOfLength(cURLTransfer& transfer, std::size_t length) override {}

protected:
    /// Makes a T around a fresh easy handle.
    template <typename T> static kit::Result<std::shared_ptr<T>> make();

    CURL* curl() const { return m_curl; }

    /// Makes transfer() report error instead of starting; the first error is kept.
    void failSetup(kit::Error error);
    const std::optional<kit::Error>& setupError() const { return m_setupError; }
    /// Installs the callback that keeps the byte counters and tells the delegate of progress.
    bool reportProgress();

private:
    static kit::Result<CURL*> makeHandle();
    static void perform(std::shared_ptr<cURLTransfer> transfer);
    static std::size_t writeCallback(char* data, std::size_t size, std::size_t count, void* transfer);
    static int progressCallback(void* transfer, curl_off_t downloadable, curl_off_t downloaded,
                                curl_off_t uploadable, curl_off_t uploaded);

    bool didReceiveData(const char* data, std::size_t length);
    kit::Error failure(CURLcode code) const;
    void didFinish();
    void didFail(const kit::Error& error);

    CURL* m_curl;
    std::string m_URL;
    std::weak_ptr<cURLTransferDelegate> m_delegate;
    std::size_t m_maximumDataLength = kDefaultMaximumDataLength;
    std::optional<kit::Error> m_setupError;
    bool m_started = false;

    // Written by the transfer thread until it posts the outcome.
    std::optional<kit::Bytes> m_downloadedData;
    bool m_refusedData = false; // the body outgrew m_maximumDataLength
    unsigned m_responseCode = 0;
    CURLcode m_curlCode = CURLE_OK;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};

    std::atomic<std::uint32_t> m_bytesDownloaded = 0;
    std::atomic<std::uint32_t> m_bytesDownloadable = 0;
    std::atomic<std::uint32_t> m_bytesUploaded = 0;
    std::atomic<std::uint32_t> m_bytesUploadable = 0;
};

template <typename T> kit::Result<std::shared_ptr<T>> cURLTransfer::make() {
    auto handle = makeHandle();
    if (!handle)
        return handle.error();
    auto transfer = std::make_shared<T>(Passkey(), handle.value());
    if (transfer->setupError())
        return *transfer->setupError();
    return transfer;
}
