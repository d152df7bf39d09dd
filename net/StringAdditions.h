#pragma once

#include <optional>
#include <string>
#include <string_view>

// Small string operations shared by the sharing code and the time meter.

/// Whether part occurs in text. An absent or empty part is never found. Ignoring case folds the ASCII
/// letters only.
bool containsString(std::string_view text, std::optional<std::string_view> part, bool ignoringCase = false);

/// Whether text holds nothing but spaces, tabs and line feeds (an empty text does). A carriage return or
/// any character outside ASCII makes it not blank.
bool onlyWhitespace(std::string_view text);

/// Text made safe for a URL query: "<" and ">" become entity references, everything that is not legal
/// in a URL is percent-escaped as UTF-8, and finally every "&" becomes "%26".
std::string escapedString(std::string_view text);

/// Text made safe as one value of a URL query: every byte but the letters, the digits and "-_.~" is
/// percent-escaped, so that "&", "=", "+" and "#" in a value cannot end it or start another.
std::string queryEscapedString(std::string_view text);

/// Appends addition to target unless it is absent.
void safeAppendString(std::string& target, std::optional<std::string_view> addition);
