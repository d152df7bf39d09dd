#include "net/cURLTransfer.h"

#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <string_view>
#include <system_error>
#include <thread>

namespace {

constexpr const char* kRedacted = "<redacted>";

/// Libcurl's global set-up is not thread-safe, so it runs once, before the first transfer thread exists.
bool initializeLibcurl() {
    static const CURLcode result = curl_global_init(CURL_GLOBAL_ALL);
    return result == CURLE_OK;
}

std::uint32_t counterValue(curl_off_t bytes) {
    return std::uint32_t(std::clamp<curl_off_t>(bytes, 0, std::numeric_limits<std::uint32_t>::max()));
}

bool namesCredential(std::string_view name) {
    std::string lowered(name);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Over-redacting a harmless parameter costs nothing; leaking a secret into a log does.
    static constexpr std::array<std::string_view, 8> fragments = {"pass", "pwd", "token", "secret",
                                                                  "key",  "sig", "frob",  "auth"};
    return std::any_of(fragments.begin(), fragments.end(), [&](std::string_view fragment) {
        return lowered.find(fragment) != std::string::npos;
    });
}

/// The query with the values of credential parameters replaced.
std::string redactedQuery(std::string_view query) {
    std::string redacted;
    while (true) {
        std::size_t end = std::min(query.find('&'), query.size());
        std::string_view parameter = query.substr(0, end);
        std::size_t equals = parameter.find('=');
        if (equals != std::string_view::npos && namesCredential(parameter.substr(0, equals)))
            redacted.append(parameter.substr(0, equals + 1)).append(kRedacted);
        else
            redacted.append(parameter);
        if (end == query.size())
            return redacted;
        redacted += '&';
        query.remove_prefix(end + 1);
    }
}

/// The authority ("user:password@host:port") with the password replaced.
std::string redactedAuthority(std::string_view authority) {
    std::size_t at = authority.rfind('@');
    if (at == std::string_view::npos)
        return std::string(authority);
    std::size_t colon = authority.substr(0, at).find(':');
    if (colon == std::string_view::npos)
        return std::string(authority);
    return std::string(authority.substr(0, colon + 1)) + kRedacted + std::string(authority.substr(at));
}

} // namespace

kit::Result<std::shared_ptr<cURLTransfer>> cURLTransfer::create() {
    return make<cURLTransfer>();
}

cURLTransfer::cURLTransfer(Passkey, CURL* curl) : m_curl(curl) {
    const CURLcode results[] = {
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &cURLTransfer::writeCallback),
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this),
        curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_errorBuffer),
        // Time-outs would otherwise interrupt the resolver with signals, which threads cannot share.
        curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L),
        curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, kDefaultConnectTimeout),
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, kDefaultLowSpeedLimit),
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, kDefaultLowSpeedTime),
        curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "http,https"),
        curl_easy_setopt(m_curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"),
        curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 1L),
        curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 2L),
    };
    for (CURLcode result : results) {
        if (result != CURLE_OK) {
            failSetup(kit::makeError("http",
                                     std::string("cannot configure libcurl: ") + curl_easy_strerror(result)));
            break;
        }
    }
}

cURLTransfer::~cURLTransfer() {
    curl_easy_cleanup(m_curl);
}

void cURLTransfer::setURL(const std::string& URL) {
    m_URL = URL;
    CURLcode result = curl_easy_setopt(m_curl, CURLOPT_URL, m_URL.c_str());
    if (result != CURLE_OK)
        failSetup(kit::makeError("http", redactedURL(m_URL) + ": " + curl_easy_strerror(result)));
}

void cURLTransfer::setConnectTimeout(long seconds) {
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, seconds);
}

void cURLTransfer::setLowSpeedLimit(long bytesPerSecond, long seconds) {
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, bytesPerSecond);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, seconds);
}

void cURLTransfer::transfer() {
    // A second perform would share the handle with the first one's thread.
    if (m_started)
        return;
    m_started = true;
    std::shared_ptr<cURLTransfer> self = shared_from_this();
    if (m_setupError) {
        kit::RunLoop::main().post([self, error = *m_setupError] { self->didFail(error); });
        return;
    }
    try {
        std::thread(&cURLTransfer::perform, self).detach();
    } catch (const std::system_error& error) {
        kit::Error failure =
            kit::makeError("http", std::string("cannot start the transfer: ") + error.what());
        kit::RunLoop::main().post([self, failure] { self->didFail(failure); });
    }
}

void cURLTransfer::test(const std::string& address) {
    auto created = create();
    if (!created) {
        kit::log(created.error().describe());
        return;
    }
    std::shared_ptr<cURLTransfer> transfer = created.value();
    transfer->setURL(address);
    transfer->setDelegate(transfer);
    transfer->transfer();
}

std::string cURLTransfer::redactedURL(const std::string& URL) {
    std::string_view rest = URL;
    std::string redacted;
    std::size_t scheme = rest.find("://");
    if (scheme != std::string_view::npos) {
        std::size_t authorityStart = scheme + 3;
        std::size_t authorityEnd = std::min(rest.find_first_of("/?#", authorityStart), rest.size());
        redacted.append(rest.substr(0, authorityStart));
        redacted += redactedAuthority(rest.substr(authorityStart, authorityEnd - authorityStart));
        rest.remove_prefix(authorityEnd);
    }
    std::size_t queryStart = rest.find('?');
    if (queryStart == std::string_view::npos)
        return redacted.append(rest);
    std::size_t queryEnd = std::min(rest.find('#', queryStart), rest.size());
    redacted.append(rest.substr(0, queryStart + 1));
    redacted += redactedQuery(rest.substr(queryStart + 1, queryEnd - queryStart - 1));
    return redacted.append(rest.substr(queryEnd));
}

void cURLTransfer::downloadDidFinish(cURLTransfer& transfer) {
    kit::log(std::string("cURL Version: ") + curl_version());
    const auto& body = transfer.data();
    kit::log("downloaded string: " + (body ? std::string(body->begin(), body->end()) : std::string()));
}

void cURLTransfer::failSetup(kit::Error error) {
    if (!m_setupError)
        m_setupError = std::move(error);
}

bool cURLTransfer::reportProgress() {
    return curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &cURLTransfer::progressCallback) == CURLE_OK &&
           curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this) == CURLE_OK &&
           curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
}

kit::Result<CURL*> cURLTransfer::makeHandle() {
    if (!initializeLibcurl())
        return kit::makeError("http", "libcurl could not be initialised");
    CURL* curl = curl_easy_init();
    if (!curl)
        return kit::makeError("http", "libcurl could not make a handle");
    return curl;
}

void cURLTransfer::perform(std::shared_ptr<cURLTransfer> transfer) {
    CURLcode code = curl_easy_perform(transfer->m_curl);
    long status = 0;
    if (curl_easy_getinfo(transfer->m_curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK)
        transfer->m_responseCode = unsigned(status);
    transfer->m_curlCode = code;
    if (code != CURLE_OK) {
        kit::log("curl error: " + std::to_string(int(code)));
        kit::Error error = transfer->failure(code);
        kit::RunLoop::main().post([transfer = std::move(transfer), error] { transfer->didFail(error); });
        return;
    }
    kit::RunLoop::main().post([transfer = std::move(transfer)] { transfer->didFinish(); });
}

std::size_t cURLTransfer::writeCallback(char* data, std::size_t size, std::size_t count, void* transfer) {
    std::size_t length = size * count;
    // Accepting less than was offered makes libcurl abort with CURLE_WRITE_ERROR.
    return static_cast<cURLTransfer*>(transfer)->didReceiveData(data, length) ? length : 0;
}

int cURLTransfer::progressCallback(void* transfer, curl_off_t downloadable, curl_off_t downloaded,
                                   curl_off_t uploadable, curl_off_t uploaded) {
    auto& self = *static_cast<cURLTransfer*>(transfer);
    self.m_bytesDownloaded = counterValue(downloaded);
    self.m_bytesDownloadable = counterValue(downloadable);
    self.m_bytesUploaded = counterValue(uploaded);
    self.m_bytesUploadable = counterValue(uploadable);
    if (auto delegate = self.m_delegate.lock()) {
        delegate->downloadDidReceiveDataOfLength(self, 0);
        delegate->downloadProgressed(self);
    }
    return 0;
}

bool cURLTransfer::didReceiveData(const char* data, std::size_t length) {
    std::size_t received = m_downloadedData ? m_downloadedData->size() : 0;
    if (length > m_maximumDataLength - received) {
        m_refusedData = true;
        return false;
    }
    if (!m_downloadedData)
        m_downloadedData.emplace();
    m_downloadedData->insert(m_downloadedData->end(), data, data + length);
    return true;
}

kit::Error cURLTransfer::failure(CURLcode code) const {
    std::string reason = m_errorBuffer[0] ? m_errorBuffer : curl_easy_strerror(code);
    if (m_refusedData)
        reason = "the response is longer than " + std::to_string(m_maximumDataLength) + " bytes";
    return kit::makeError("http", redactedURL(m_URL) + ": " + reason + " (curl error " +
                                      std::to_string(int(code)) + ")");
}

void cURLTransfer::didFinish() {
    if (auto delegate = m_delegate.lock())
        delegate->downloadDidFinish(*this);
}

void cURLTransfer::didFail(const kit::Error& error) {
    if (auto delegate = m_delegate.lock())
        delegate->downloadDidFailWithError(*this, error);
}
