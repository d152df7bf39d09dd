#pragma once

#include "kit/foundation/Result.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// What the service clients share in building their requests and reading the replies.

using vltParameters = std::map<std::string, std::string>;

/// The parameter names in the order the services sign them: case-insensitive, names that differ only in
/// case in byte order.
std::vector<std::string> vltSigningOrder(const vltParameters& parameters);

/// "name=value&..." with every value escaped for a query; names go as they are.
std::string vltQueryString(const vltParameters& parameters);

/// Why a reply was not understood, for the user: its HTTP status and what was wrong with the document.
std::string vltUnreadableReply(unsigned responseCode, const std::optional<kit::Error>& replyError);
