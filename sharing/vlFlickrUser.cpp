/*
 * Reads a Flickr account's fields from a token reply; every field is nothing when there is no
 * reply.
 */
#include "sharing/vlFlickrUser.h"

std::optional<std::string> vlFlickrUser::permissions() const {
    if (auto beside = value("/rsp/auth/perms"))
        return beside;
    return value("/rsp/auth/token/perms");
}

std::optional<std::string> vlFlickrUser::value(const char* path) const {
    return m_tokenXML ? m_tokenXML->stringValueForXPath(path) : std::nullopt;
}
