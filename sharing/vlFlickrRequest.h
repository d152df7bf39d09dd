#pragma once

#include "net/vlDownload.h"
#include "net/vlXMLNode.h"
#include "sharing/vltServiceRequests.h"

#include <memory>
#include <optional>
#include <string>

/// One signed call of Flickr's REST service. Its address is built, and signed, the first time it is
/// asked for, and kept; the reply is parsed when it arrives.
class vlFlickrRequest : public vlDownload {
public:
    /// Identifies the application to Flickr.
    static constexpr const char* APIKey = "0a1b2c3d4e5f60718293a4b5c6d7e8f9";
    /// Signs the calls; never sent.
    static constexpr const char* secret = "f0e1d2c3b4a59687";

    static std::string restURL();
    static std::string uploadURL();
    static std::string authorizationURL();
    static std::string logoutURL();

    /// Sets a parameter, or removes it when value is nothing.
    void setValue(const std::optional<std::string>& value, const std::string& key);
    std::optional<std::string> valueForKey(const std::string& key) const;
    void setMethod(const std::optional<std::string>& method) { setValue(method, "method"); }
    std::optional<std::string> method() const { return valueForKey("method"); }
    void setUserID(const std::optional<std::string>& userID) { setValue(userID, "user_id"); }
    std::optional<std::string> userID() const { return valueForKey("user_id"); }

    void setSendSignature(bool send) { m_sendSignature = send; }
    bool sendSignature() const { return m_sendSignature || authenticate(); }
    virtual bool authenticate() const { return false; }

    /// Queues the request, which performs selector on owner with itself when it has its reply.
    void processWithOwner(std::weak_ptr<vlDownloadDelegate> owner, std::string selector);

    /// The REST address with the key, the signature and every parameter; the same on every call.
    std::string URL() const override;
    /// MD5 of the secret followed by every parameter's name and value, in case-insensitive name order.
    std::string signature() const;

    /// The parsed reply; nothing before it arrives.
    const std::shared_ptr<const vlXMLNode>& xml() const { return m_xml; }
    /// Whether the reply is whole and its status is "ok".
    bool statusOK() const;
    /// What went wrong when statusOK() is false: Flickr's "message (code)", or why the reply could not
    /// be read.
    const std::optional<std::string>& flickrError() const { return m_flickrError; }

    void downloadDidFinish(cURLTransfer& transfer) override;

private:
    mutable vltParameters m_properties;
    mutable std::optional<std::string> m_URL;
    bool m_sendSignature = false;
    std::shared_ptr<const vlXMLNode> m_xml;
    std::optional<kit::Error> m_replyError;
    std::optional<std::string> m_flickrError;
};
