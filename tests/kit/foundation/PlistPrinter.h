#pragma once

#include "kit/foundation/PropertyList.h"

#include <ostream>
#include <string>

namespace kit {

/// Shows values as XML text in failed assertions. Every test file that compares values includes
/// this, so that all of them print alike.
inline void PrintTo(const PlistValue& value, std::ostream* out) {
    auto xml = serializePropertyList(value, PlistFormat::xml);
    if (!xml) {
        *out << "<" << xml.error().message << ">";
        return;
    }
    std::string text(xml.value().begin(), xml.value().end());
    std::string start = "<plist version=\"1.0\">\n";
    auto body = text.find(start) + start.size();
    *out << text.substr(body, text.rfind("</plist>") - body);
}

inline void PrintTo(PlistFormat format, std::ostream* out) {
    *out << (format == PlistFormat::binary ? "binary" : "XML");
}

} // namespace kit
