#include "sharing/vlFlickrRequest.h"

#include "core/_vltPrefs.h"
#include "kit/foundation/Log.h"
#include "net/DigestAdditions.h"
#include "net/cURLTransfer.h"
#include "sharing/vltServiceRequests.h"

std::string vlFlickrRequest::restURL() {
    return _vltPrefs::prefs().flickrWebHost() + "/services/rest/";
}

std::string vlFlickrRequest::uploadURL() {
    return _vltPrefs::prefs().flickrAPIHost() + "/services/upload/";
}

std::string vlFlickrRequest::authorizationURL() {
    return _vltPrefs::prefs().flickrWebHost() + "/services/auth/";
}

std::string vlFlickrRequest::logoutURL() {
    return _vltPrefs::prefs().flickrWebHost() + "/logout.gne";
}

void vlFlickrRequest::setValue(const std::optional<std::string>& value, const std::string& key) {
    vltSetParameter(m_properties, value, key);
}

std::optional<std::string> vlFlickrRequest::valueForKey(const std::string& key) const {
    return vltParameter(m_properties, key);
}

void vlFlickrRequest::processWithOwner(std::weak_ptr<vlDownloadDelegate> owner, std::string selector) {
    setDelegate(std::move(owner));
    setFinishedSelector(std::move(selector));
    addToManager();
}

std::string vlFlickrRequest::URL() const {
    if (!m_URL) {
        m_properties["api_key"] = APIKey;
        if (sendSignature())
            m_properties["api_sig"] = signature();
        m_URL = restURL() + "?" + vltQueryString(m_properties);
    }
    return *m_URL;
}

std::string vlFlickrRequest::signature() const {
    std::string text = secret;
    for (const std::string& name : vltSigningOrder(m_properties))
        if (name != "api_sig")
            text += name + m_properties.at(name);
    return MD5Hash(text);
}

bool vlFlickrRequest::statusOK() const {
    return m_xml && !m_replyError && m_xml->boolValueForXPath("/rsp/@stat");
}

void vlFlickrRequest::downloadDidFinish(cURLTransfer& transfer) {
    setData(transfer.data());
    m_xml = vlXMLNode::nodeWithData(data().value_or(kit::Bytes()), m_replyError);
    if (!statusOK()) {
        if (m_xml->nodeForXPath("/rsp/err"))
            m_flickrError = m_xml->stringValueForXPath("/rsp/err/@msg").value_or("") + " (" +
                            std::to_string(m_xml->intValueForXPath("/rsp/err/@code")) + ")";
        else
            m_flickrError = vltUnreadableReply(transfer.responseCode(), m_replyError);
        kit::log("Flickr Error: " + *m_flickrError);
    }
    vlDownload::downloadDidFinish(transfer);
}
