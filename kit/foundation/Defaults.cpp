#include "kit/foundation/Defaults.h"

#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace kit {

namespace {

constexpr mode_t kDefaultsMode = 0600;

/// Moves an unreadable store out of the way so that the next write cannot destroy what it held,
/// and says where it went.
std::string keepAside(const std::string& path) {
    std::string aside = path + ".corrupt";
    if (std::rename(path.c_str(), aside.c_str()) != 0)
        return "cannot keep it aside as '" + aside + "': " + errnoMessage(errno);
    return "kept it as '" + aside + "'";
}

PlistDictionary loadValues(const std::string& path, bool readOnly) {
    if (!pathExists(path))
        return {};
    auto stored = readPropertyListFile(path);
    if (stored && stored.value().asDictionary())
        return std::move(*stored.value().asDictionary());
    std::string reason = stored ? "the file does not hold a dictionary" : stored.error().describe();
    log("ERROR: " + path + ": " + reason + "; " + (readOnly ? "left as it is" : keepAside(path)));
    return {};
}

bool standardIsReadOnly = false;

} // namespace

Defaults& Defaults::standard() {
    static Defaults defaults(libraryDirectory() + "/Preferences/velarin-touch.plist", standardIsReadOnly);
    return defaults;
}

void Defaults::makeStandardReadOnly() {
    standardIsReadOnly = true;
    standard().m_readOnly = true;
}

Defaults::Defaults(std::string path, bool readOnly)
    : m_path(std::move(path)), m_readOnly(readOnly), m_values(loadValues(m_path, readOnly)) {}

PlistValue Defaults::valueForKey(const std::string& key) const {
    auto found = m_values.find(key);
    return found == m_values.end() ? PlistValue() : found->second;
}

Result<void> Defaults::setValue(const std::string& key, PlistValue value) {
    PlistDictionary values = m_values;
    if (value.isNull())
        values.erase(key);
    else
        values.insert_or_assign(key, std::move(value));
    auto bytes = serializePropertyList(PlistValue(values), PlistFormat::binary);
    if (!bytes)
        return bytes.error();
    m_values = std::move(values);
    if (m_readOnly)
        return {};
    std::string folder = std::filesystem::path(m_path).parent_path();
    Result<void> written = folder.empty() ? Result<void>() : createDirectories(folder);
    if (written)
        written = writeFileAtomically(m_path, bytes.value(), kDefaultsMode);
    if (!written)
        log("ERROR: " + m_path + ": " + written.error().describe());
    return written;
}

} // namespace kit
