#pragma once

#include "net/vlXMLNode.h"

#include <memory>
#include <optional>
#include <string>

/// The account a Flickr token belongs to, read from a checkToken or getToken reply.
class vlFlickrUser {
public:
    explicit vlFlickrUser(std::shared_ptr<const vlXMLNode> tokenXML) : m_tokenXML(std::move(tokenXML)) {}

    std::optional<std::string> token() const { return value("/rsp/auth/token"); }
    std::optional<std::string> userName() const { return value("/rsp/auth/user/@username"); }
    std::optional<std::string> userID() const { return value("/rsp/auth/user/@nsid"); }
    /// What the token allows ("read", "write", "delete"). Flickr puts it beside the token; older
    /// replies had it inside.
    std::optional<std::string> permissions() const;

private:
    std::optional<std::string> value(const char* path) const;

    std::shared_ptr<const vlXMLNode> m_tokenXML;
};
