#pragma once

#include "kit/foundation/Result.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// What the service clients share in building their requests and reading the replies.

using vltParameters = std::map<std::string, std::string>;

/// Sets the parameter to value, or removes it for nothing.
void vltSetParameter(vltParameters& parameters, const std::optional<std::string>& value,
                     const std::string& key);
/// The parameter's value; nothing when it is not set.
std::optional<std::string> vltParameter(const vltParameters& parameters, const std::string& key);

/// The parameter names in the order the services sign them: case-insensitive, names that differ only in
/// case in byte order.
std::vector<std::string> vltSigningOrder(const vltParameters& parameters);

/// "name=value&..." with every value escaped for a query; names go as they are.
std::string vltQueryString(const vltParameters& parameters);

/// Why a reply was not understood, for the user: its HTTP status and what was wrong with the document.
std::string vltUnreadableReply(unsigned responseCode, const std::optional<kit::Error>& replyError);
