#pragma once

#include "net/vlDownload.h"
#include "net/vlXMLNode.h"
#include "sharing/vltServiceRequests.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

/// One signed call of Facebook's REST server, a GET whose address is built and signed the first time it
/// is asked for. Facebook names a reply's root element after the method, with its group in lower or
/// upper case ("auth_getSession_response", "Auth_getSession_response"); the readers below accept both.
class vlFacebookCall : public vlDownload {
public:
    static constexpr const char* APIKey = "9f8e7d6c5b4a39281706f5e4d3c2b1a0";
    /// Signs the calls made without a session secret.
    static constexpr const char* applicationSecret = "13579bdf02468ace13579bdf02468ace";

    static std::string restURL();
    /// The login page for an auth token.
    static std::string loginURL(const std::string& token);
    /// The page that grants the photo-upload permission.
    static std::string uploadPermissionURL();
    /// Whole milliseconds since 1 January 2001 UTC, which keeps rising from call to call.
    static std::int64_t callID();

    /// Sets a parameter, or removes it when value is nothing.
    void setValue(const std::optional<std::string>& value, const std::string& key);
    std::optional<std::string> valueForKey(const std::string& key) const;
    void setMethod(const std::optional<std::string>& method) { setValue(method, "method"); }
    std::optional<std::string> method() const { return valueForKey("method"); }
    void setSession(const std::optional<std::string>& session) { setValue(session, "session_key"); }
    std::optional<std::string> session() const { return valueForKey("session_key"); }

    /// The stored session secret, or the application's secret when none is stored.
    static std::string secret();
    /// The REST address with the call id, version, key, signature and every parameter; built once.
    std::string URL() const override;
    /// MD5 of every "name=value" in case-insensitive name order followed by the secret.
    std::string signature() const;
    const vltParameters& parameters() const { return m_properties; }

    /// The parsed reply; nothing before it arrives.
    const vlXMLNode* xml() const { return m_xml.get(); }
    /// Whether the reply is a whole document that is not an error reply.
    bool statusOK() const;
    /// The text at path, whose first step may be spelled with either case of its first letter.
    std::optional<std::string> valueForPath(const std::string& path) const;
    /// Facebook's error code, or 0.
    int errorCode() const;
    /// Why the call failed, for the user; nothing when statusOK().
    std::optional<std::string> failure() const;

    // Readers of any reply of Facebook's, shared with the uploads.
    static std::optional<std::string> valueForPath(const vlXMLNode* reply, const std::string& path);
    static int errorCode(const vlXMLNode* reply);
    /// Why a reply tells of no success: Facebook's error, or why the document could not be read.
    static std::optional<std::string>
    replyFailure(const vlXMLNode* reply, const std::optional<kit::Error>& replyError, unsigned responseCode);

    void downloadDidFinish(cURLTransfer& transfer) override;

private:
    mutable vltParameters m_properties;
    mutable std::optional<std::string> m_URL;
    std::unique_ptr<vlXMLNode> m_xml;
    std::optional<kit::Error> m_replyError;
    unsigned m_responseCode = 0;
};
