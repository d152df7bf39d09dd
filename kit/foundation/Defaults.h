#pragma once

#include "kit/foundation/PropertyList.h"

#include <string>

namespace kit {

/// The user's settings: one binary property list under Library/Preferences, read on first use and
/// written through on every change with mode 0600, since it holds credentials. A file that cannot
/// be read is logged and renamed to "<name>.corrupt", so that the next write does not destroy it.
class Defaults {
public:
    /// The store of this application, "Library/Preferences/velarin-touch.plist".
    static Defaults& standard();

    /// A read-only store changes values in memory only and leaves an unreadable file where it is.
    explicit Defaults(std::string path, bool readOnly = false);

    /// Makes the standard store read-only for the life of the process: for programs that only read.
    static void makeStandardReadOnly();

    /// The stored value, or a null value when the key is missing.
    PlistValue valueForKey(const std::string& key) const;
    /// Every stored key and its value.
    const PlistDictionary& values() const { return m_values; }

    /// Stores the value and writes the file at once; a null value removes the key.
    /// A value that cannot be stored (a null inside an array) is refused and not set.
    /// A failed write is logged and returned; the value stays set in memory.
    Result<void> setValue(const std::string& key, PlistValue value);
    Result<void> removeValue(const std::string& key) { return setValue(key, PlistValue()); }

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    bool m_readOnly = false;
    PlistDictionary m_values;
};

} // namespace kit
