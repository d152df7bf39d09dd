#include "sharing/vlFacebookCall.h"

#include "core/_vltPrefs.h"
#include "net/DigestAdditions.h"
#include "net/StringAdditions.h"
#include "net/cURLTransfer.h"

#include <cctype>
#include <chrono>

namespace {

/// 1 January 2001 in seconds since 1970, where the system clock counts from.
constexpr std::int64_t kSecondsFrom1970To2001 = 978'307'200;

/// The path with the first letter of its first element swapped to the other case.
std::string otherSpelling(std::string path) {
    std::size_t first = path.find_first_not_of('/');
    if (first != std::string::npos) {
        unsigned char c = path[first];
        path[first] = char(std::isupper(c) ? std::tolower(c) : std::toupper(c));
    }
    return path;
}

bool endsWith(const std::string& text, std::string_view ending) {
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

} // namespace

std::string vlFacebookCall::restURL() {
    return _vltPrefs::prefs().facebookAPIHost() + "/restserver.php";
}

std::string vlFacebookCall::loginURL(const std::string& token) {
    return _vltPrefs::prefs().facebookWebHost() + "/login.php?api_key=" + APIKey +
           "&v=1.0&auth_token=" + queryEscapedString(token);
}

std::string vlFacebookCall::uploadPermissionURL() {
    return _vltPrefs::prefs().facebookWebHost() + "/authorize.php?api_key=" + APIKey +
           "&v=1.0&ext_perm=photo_upload";
}

std::int64_t vlFacebookCall::callID() {
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() -
           kSecondsFrom1970To2001 * 1000;
}

void vlFacebookCall::setValue(const std::optional<std::string>& value, const std::string& key) {
    vltSetParameter(m_properties, value, key);
}

std::optional<std::string> vlFacebookCall::valueForKey(const std::string& key) const {
    return vltParameter(m_properties, key);
}

std::string vlFacebookCall::secret() {
    return _vltPrefs::prefs().facebookSessionSecret().value_or(applicationSecret);
}

std::string vlFacebookCall::URL() const {
    if (!m_URL) {
        m_properties["call_id"] = std::to_string(callID());
        m_properties["v"] = "1.0";
        m_properties["api_key"] = APIKey;
        m_properties["sig"] = signature();
        m_URL = restURL() + "?" + vltQueryString(m_properties);
    }
    return *m_URL;
}

std::string vlFacebookCall::signature() const {
    std::string text;
    for (const std::string& name : vltSigningOrder(m_properties))
        if (name != "sig")
            text += name + "=" + m_properties.at(name);
    return MD5Hash(text + secret());
}

std::optional<std::string> vlFacebookCall::valueForPath(const vlXMLNode* reply, const std::string& path) {
    if (!reply)
        return std::nullopt;
    if (auto value = reply->stringValueForXPath(path))
        return value;
    return reply->stringValueForXPath(otherSpelling(path));
}

int vlFacebookCall::errorCode(const vlXMLNode* reply) {
    auto code = valueForPath(reply, "error_response/error_code");
    return code ? std::atoi(code->c_str()) : 0;
}

std::optional<std::string> vlFacebookCall::replyFailure(const vlXMLNode* reply,
                                                        const std::optional<kit::Error>& replyError,
                                                        unsigned responseCode) {
    if (reply && (reply->nodeForXPath("/error_response") || reply->nodeForXPath("/Error_response")))
        return "Facebook Error: " +
               valueForPath(reply, "error_response/error_msg").value_or("no reason given") + " (" +
               std::to_string(errorCode(reply)) + ")";
    const vlXMLNode* document = reply && reply->childCount() ? reply->childAtIndex(0) : nullptr;
    if (replyError || !document || !endsWith(document->elementName(), "_response"))
        return vltUnreadableReply(responseCode, replyError);
    return std::nullopt;
}

std::optional<std::string> vlFacebookCall::valueForPath(const std::string& path) const {
    return valueForPath(m_xml.get(), path);
}

int vlFacebookCall::errorCode() const {
    return errorCode(m_xml.get());
}

std::optional<std::string> vlFacebookCall::failure() const {
    return replyFailure(m_xml.get(), m_replyError, m_responseCode);
}

bool vlFacebookCall::statusOK() const {
    return m_xml && !failure();
}

void vlFacebookCall::downloadDidFinish(cURLTransfer& transfer) {
    setData(transfer.data());
    m_responseCode = transfer.responseCode();
    m_xml = vlXMLNode::nodeWithData(data().value_or(kit::Bytes()), m_replyError);
    vlDownload::downloadDidFinish(transfer);
}
