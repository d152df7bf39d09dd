#include "net/StringAdditions.h"

#include <algorithm>

namespace {

char lowerASCII(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The characters a URL may hold as they are: letters, digits, the unreserved marks and the reserved
// separators. "%", "#", spaces, quotes, brackets and everything outside ASCII are escaped.
bool isLegalInURL(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("-_.!~*'();/?:@&=+$,").find(char(c)) != std::string_view::npos;
}

std::string replacingAll(std::string_view text, char target, std::string_view replacement) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c == target)
            result += replacement;
        else
            result += c;
    }
    return result;
}

bool isUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

std::string percentEscaped(std::string_view text, bool (*keeps)(unsigned char) = isLegalInURL) {
    static const char hexDigits[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (unsigned char c : text) {
        if (keeps(c)) {
            result += char(c);
        } else {
            result += '%';
            result += hexDigits[c >> 4];
            result += hexDigits[c & 0xf];
        }
    }
    return result;
}

} // namespace

bool containsString(std::string_view text, std::optional<std::string_view> part, bool ignoringCase) {
    if (!part || part->empty())
        return false;
    if (!ignoringCase)
        return text.find(*part) != std::string_view::npos;
    auto equalIgnoringCase = [](char a, char b) { return lowerASCII(a) == lowerASCII(b); };
    return std::search(text.begin(), text.end(), part->begin(), part->end(), equalIgnoringCase) != text.end();
}

bool onlyWhitespace(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n'; });
}

std::string escapedString(std::string_view text) {
    std::string entities = replacingAll(replacingAll(text, '<', "&lt;"), '>', "&gt;");
    return replacingAll(percentEscaped(entities), '&', "%26");
}

std::string queryEscapedString(std::string_view text) {
    return percentEscaped(text, isUnreserved);
}

void safeAppendString(std::string& target, std::optional<std::string_view> addition) {
    if (addition)
        target += *addition;
}
