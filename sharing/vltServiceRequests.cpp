/*
 * Helpers for service request parameters, which are kept in a std::map ordered by name. They set
 * or clear a value, read one back, list the names in case-insensitive signing order, join the
 * pairs into a query string, and word a message for the user when a reply cannot be read.
 */
#include "sharing/vltServiceRequests.h"

#include "net/StringAdditions.h"

#include <algorithm>
#include <cctype>

namespace {

// Compares the names byte by byte after tolower, and a prefix sorts first, so "ab" comes before
// "ABC".
bool lessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

} // namespace

void vltSetParameter(vltParameters& parameters, const std::optional<std::string>& value,
                     const std::string& key) {
    if (value)
        parameters[key] = *value;
    else
        parameters.erase(key);
}

std::optional<std::string> vltParameter(const vltParameters& parameters, const std::string& key) {
    auto found = parameters.find(key);
    return found == parameters.end() ? std::nullopt : std::optional(found->second);
}

// The map already yields the names in byte order, and stable_sort keeps that order among names
// that are equal ignoring case, so "Key" stays before "key".
std::vector<std::string> vltSigningOrder(const vltParameters& parameters) {
    std::vector<std::string> names;
    for (const auto& [name, value] : parameters)
        names.push_back(name);
    std::stable_sort(names.begin(), names.end(), lessIgnoringCase);
    return names;
}

std::string vltQueryString(const vltParameters& parameters) {
    std::string query;
    // A separator goes before every pair except the first, which is recognised by the query still
    // being empty; the pairs come out in the map's name order.
    for (const auto& [name, value] : parameters)
        query += (query.empty() ? "" : "&") + name + "=" + queryEscapedString(value);
    return query;
}

std::string vltUnreadableReply(unsigned responseCode, const std::optional<kit::Error>& replyError) {
    // A response code of zero means that no HTTP status arrived.
    std::string status = responseCode ? "HTTP " + std::to_string(responseCode) : "no HTTP status";
    std::string problem = replyError ? replyError->message : "it is not a reply of the service";
    return "the service's reply could not be read (" + status + "; " + problem + ")";
}
